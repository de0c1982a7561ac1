# Fails unless the library's dynamic symbol table defines exactly the
# exports of hrhook.h: -DNM=<nm> -DLIBRARY=<libhrhook.so>
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(found)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected HOOKDESCRIPTOR HOOKDISPATCH HOOKKEEPABOVE HOOKSEEN INITHOOKSDLL INSTALLFILTER LIBMAIN SHELLFUNC WEP _WEP)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exports: ${found}\nexpected: ${expected}")
endif()
