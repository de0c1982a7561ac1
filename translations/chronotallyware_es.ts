<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Chronotallyware</name>
    <message>
        <source>Chronotallyware</source>
        <translation>Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Prompt for Comment</source>
        <translation>&amp;Pedir comentario</translation>
    </message>
    <message>
        <source>&amp;In</source>
        <translation>&amp;Entrada</translation>
    </message>
    <message>
        <source>&amp;Out</source>
        <translation>&amp;Salida</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Añadir</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Borrar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Informes</translation>
    </message>
    <message>
        <source>Da&amp;tabase</source>
        <translation>&amp;Base de datos</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>Report &amp;Options</source>
        <translation>&amp;Opciones de informe</translation>
    </message>
    <message>
        <source>&amp;New Project List</source>
        <translation>&amp;Nueva lista de proyectos</translation>
    </message>
    <message>
        <source>&amp;Open Project List...</source>
        <translation>&amp;Abrir lista de proyectos...</translation>
    </message>
    <message>
        <source>N&amp;ew Database File</source>
        <translation>Nuevo archivo de base de &amp;datos</translation>
    </message>
    <message>
        <source>O&amp;pen Database File...</source>
        <translation>Abrir arc&amp;hivo de base de datos...</translation>
    </message>
    <message>
        <source>Get &amp;Status...</source>
        <translation>&amp;Obtener estado...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Select Editor...</source>
        <translation>&amp;Seleccionar editor...</translation>
    </message>
    <message>
        <source>&amp;Time Format...</source>
        <translation>Formato de &amp;tiempo...</translation>
    </message>
    <message>
        <source>&amp;Create Reports...</source>
        <translation>&amp;Crear informes...</translation>
    </message>
    <message>
        <source>Punch &amp;In Earlier...</source>
        <translation>Fichar &amp;entrada antes...</translation>
    </message>
    <message>
        <source>Punch &amp;Out Earlier...</source>
        <translation>Fichar &amp;salida antes...</translation>
    </message>
    <message>
        <source>&amp;Punch Out On Exit</source>
        <translation>Fichar salida al sal&amp;ir</translation>
    </message>
    <message>
        <source>&amp;Warn If Active On Startup</source>
        <translation>&amp;Avisar si activo al iniciar</translation>
    </message>
    <message>
        <source>E&amp;nable Application Punch In/Out</source>
        <translation>Activar &amp;fichaje por aplicación</translation>
    </message>
    <message>
        <source>Icon Always On &amp;Top</source>
        <translation>Icono siempre en p&amp;rimer plano</translation>
    </message>
    <message>
        <source>&amp;Application Setup...</source>
        <translation>&amp;Configuración de aplicaciones...</translation>
    </message>
    <message>
        <source>Awa&amp;y Detection...</source>
        <translation>&amp;Detección de ausencia...</translation>
    </message>
    <message>
        <source>&amp;Edit Database...</source>
        <translation>Editar &amp;base de datos...</translation>
    </message>
    <message>
        <source>Edit &amp;Sessions...</source>
        <translation>Editar sesi&amp;ones...</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>&amp;Buscar ayuda sobre...</translation>
    </message>
    <message>
        <source>&amp;About Chronotallyware...</source>
        <translation>&amp;Acerca de Chronotallyware...</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Enter comment for this session:</source>
        <translation>Introduzca un comentario para esta sesión:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Application Setup</source>
        <translation>Configuración de aplicaciones</translation>
    </message>
    <message>
        <source>&amp;Event</source>
        <translation>E&amp;vento</translation>
    </message>
    <message>
        <source>Application &amp;Title</source>
        <translation>&amp;Título de ventana</translation>
    </message>
    <message>
        <source>A&amp;ction</source>
        <translation>A&amp;cción</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>&amp;Proyecto</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>App&amp;lication Title</source>
        <translation>Título de la ap&amp;licación</translation>
    </message>
    <message>
        <source>&amp;Select:</source>
        <translation>&amp;Seleccionar:</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>Ca&amp;mbiar</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Comentario:</translation>
    </message>
    <message>
        <source>Punch Out Earlier</source>
        <translation>Fichar salida antes</translation>
    </message>
    <message>
        <source>Current Project:</source>
        <translation>Proyecto actual:</translation>
    </message>
    <message>
        <source>Punched In At:</source>
        <translation>Entrada fichada a las:</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch Out:</source>
        <translation>Introduzca la hora de salida:</translation>
    </message>
    <message>
        <source>&amp;Date:</source>
        <translation>&amp;Fecha:</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Hora:</translation>
    </message>
    <message>
        <source>Chronotallyware - Active Project!</source>
        <translation>Chronotallyware - ¡Proyecto activo!</translation>
    </message>
    <message>
        <source>The following project is currently active:</source>
        <translation>El siguiente proyecto está activo:</translation>
    </message>
    <message>
        <source>(no project)</source>
        <translation>(ningún proyecto)</translation>
    </message>
    <message>
        <source>Punched In:</source>
        <translation>Entrada fichada:</translation>
    </message>
    <message>
        <source>Enter Selection:</source>
        <translation>Elija una opción:</translation>
    </message>
    <message>
        <source>&amp;Remain Punched In</source>
        <translation>&amp;Mantener la entrada</translation>
    </message>
    <message>
        <source>&amp;Punch Out Now</source>
        <translation>Fichar salida &amp;ya</translation>
    </message>
    <message>
        <source>&amp;Specify Earlier Time to Punch Out:</source>
        <translation>&amp;Indicar una hora de salida anterior:</translation>
    </message>
    <message>
        <source>Punch In Earlier</source>
        <translation>Fichar entrada antes</translation>
    </message>
    <message>
        <source>Previous Project:</source>
        <translation>Proyecto anterior:</translation>
    </message>
    <message>
        <source>Punched Out At:</source>
        <translation>Salida fichada a las:</translation>
    </message>
    <message>
        <source>&amp;New Project Name:</source>
        <translation>&amp;Nombre del nuevo proyecto:</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch In:</source>
        <translation>Introduzca la hora de entrada:</translation>
    </message>
    <message>
        <source>About Chronotallyware</source>
        <translation>Acerca de Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Select project:</source>
        <translation>Elegir &amp;proyecto:</translation>
    </message>
    <message>
        <source>Version 1.2</source>
        <translation>Versión 1.2</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Base de datos:</translation>
    </message>
    <message>
        <source>(no DB loaded)</source>
        <translation>(ninguna base cargada)</translation>
    </message>
    <message>
        <source>Database contains information from</source>
        <translation>La base contiene datos del</translation>
    </message>
    <message>
        <source>(no dates in database)</source>
        <translation>(ninguna fecha en la base)</translation>
    </message>
    <message>
        <source>Delete data &amp;from </source>
        <translation>Borrar datos &amp;del </translation>
    </message>
    <message>
        <source>Delete data &amp;up to and including</source>
        <translation>Borrar datos &amp;hasta el (incluido)</translation>
    </message>
    <message>
        <source>Delete &amp;last record in database (both in and out):</source>
        <translation>Borrar el ú&amp;ltimo registro (entrada y salida):</translation>
    </message>
    <message>
        <source>to</source>
        <translation>al</translation>
    </message>
    <message>
        <source>(no records)</source>
        <translation>(ningún registro)</translation>
    </message>
    <message>
        <source>&amp;Store deleted data in</source>
        <translation>&amp;Guardar los datos borrados en</translation>
    </message>
    <message>
        <source>Edit Database</source>
        <translation>Editar base de datos</translation>
    </message>
    <message>
        <source>Target Hours</source>
        <translation>Horas objetivo</translation>
    </message>
    <message>
        <source>Hours as H:MM (8:00), 0 for a free day; an empty day follows the daily target.</source>
        <translation>Horas como H:MM (8:00), 0 para un día libre; un día vacío sigue el objetivo diario.</translation>
    </message>
    <message>
        <source>&amp;Daily target:</source>
        <translation>Objetivo &amp;diario:</translation>
    </message>
    <message>
        <source>&amp;Weekly target:</source>
        <translation>Objetivo &amp;semanal:</translation>
    </message>
    <message>
        <source>Create Report</source>
        <translation>Crear informe</translation>
    </message>
    <message>
        <source>Report Type:</source>
        <translation>Tipo de informe:</translation>
    </message>
    <message>
        <source>&amp;Overall Summary by Project</source>
        <translation>Resumen &amp;general por proyecto</translation>
    </message>
    <message>
        <source>&amp;Daily Summary by Project</source>
        <translation>Resumen &amp;diario por proyecto</translation>
    </message>
    <message>
        <source>Detailed &amp;Report</source>
        <translation>Informe de&amp;tallado</translation>
    </message>
    <message>
        <source>&amp;Week Timesheet</source>
        <translation>Hoja de horas &amp;semanal</translation>
    </message>
    <message>
        <source>&amp;Balance against Targets</source>
        <translation>&amp;Balance frente a objetivos</translation>
    </message>
    <message>
        <source>Report Format:</source>
        <translation>Formato del informe:</translation>
    </message>
    <message>
        <source>Formatted &amp;Text</source>
        <translation>Te&amp;xto con formato</translation>
    </message>
    <message>
        <source>&amp;CSV</source>
        <translation>&amp;CSV</translation>
    </message>
    <message>
        <source>&amp;HTML with Charts</source>
        <translation>&amp;HTML con gráficos</translation>
    </message>
    <message>
        <source>Ro&amp;unding:</source>
        <translation>&amp;Redondeo:</translation>
    </message>
    <message>
        <source>Rounding &amp;mode:</source>
        <translation>&amp;Modo de redondeo:</translation>
    </message>
    <message>
        <source>Tar&amp;gets...</source>
        <translation>&amp;Objetivos...</translation>
    </message>
    <message>
        <source>Report Dates:</source>
        <translation>Fechas del informe:</translation>
    </message>
    <message>
        <source>&amp;Starting Date:</source>
        <translation>Fecha de &amp;inicio:</translation>
    </message>
    <message>
        <source>&amp;Ending Date:</source>
        <translation>Fecha de &amp;fin:</translation>
    </message>
    <message>
        <source>Report &amp;Filename:</source>
        <translation>&amp;Nombre del archivo:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>&amp;View in Editor</source>
        <translation>&amp;Ver en el editor</translation>
    </message>
    <message>
        <source>Report Time Format</source>
        <translation>Formato de tiempo de los informes</translation>
    </message>
    <message>
        <source>Please select the time format to be used for reporting time durations:</source>
        <translation>Seleccione el formato de las duraciones en los informes:</translation>
    </message>
    <message>
        <source>&amp;HH:MM:SS (ie. 1:30:00)</source>
        <translation>&amp;HH:MM:SS (p. ej. 1:30:00)</translation>
    </message>
    <message>
        <source>&amp;Decimal (ie. 1.50)</source>
        <translation>&amp;Decimal (p. ej. 1.50)</translation>
    </message>
    <message>
        <source>Select Editor</source>
        <translation>Seleccionar editor</translation>
    </message>
    <message>
        <source>Select an editor to view your report files:</source>
        <translation>Seleccione un editor para ver los informes:</translation>
    </message>
    <message>
        <source>Away</source>
        <translation>Ausente</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Mantener</translation>
    </message>
    <message>
        <source>Punch &amp;Out</source>
        <translation>Fichar &amp;salida</translation>
    </message>
    <message>
        <source>Punch Out and &amp;In Again</source>
        <translation>Fichar salida y de nuevo &amp;entrada</translation>
    </message>
    <message>
        <source>Away Detection</source>
        <translation>Detección de ausencia</translation>
    </message>
    <message>
        <source>&amp;Detect when I am away</source>
        <translation>&amp;Detectar cuando estoy ausente</translation>
    </message>
    <message>
        <source>&amp;away after</source>
        <translation>&amp;ausente tras</translation>
    </message>
    <message>
        <source>minutes without keyboard or mouse</source>
        <translation>minutos sin teclado ni ratón</translation>
    </message>
    <message>
        <source>a &amp;locked screen counts as away</source>
        <translation>una pantalla &amp;bloqueada cuenta como ausencia</translation>
    </message>
    <message>
        <source>a &amp;suspended machine counts as away</source>
        <translation>un equipo en &amp;suspensión cuenta como ausencia</translation>
    </message>
    <message>
        <source>&amp;remind me when punched in longer than</source>
        <translation>&amp;recordarme si llevo fichado más de</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>horas</translation>
    </message>
    <message>
        <source>Chronotallyware Warning</source>
        <translation>Aviso de Chronotallyware</translation>
    </message>
    <message>
        <source>Chronotallyware File Status</source>
        <translation>Estado de archivos de Chronotallyware</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Do not execute hrmain directly.  To run Chronotallyware,
run hrlog.</source>
        <translation>No ejecute hrmain directamente. Para iniciar Chronotallyware,
ejecute hrlog.</translation>
    </message>
    <message>
        <source>Warning: External command (punch in/out) received but not accepted.</source>
        <translation>Aviso: orden externa (fichar entrada/salida) recibida pero no aceptada.</translation>
    </message>
    <message>
        <source>Cannot punch into previous project.</source>
        <translation>No se puede fichar entrada en el proyecto anterior.</translation>
    </message>
    <message>
        <source>Not currently punched into any project!</source>
        <translation>¡No hay entrada fichada en ningún proyecto!</translation>
    </message>
    <message>
        <source>Cannot Load Database.</source>
        <translation>No se puede cargar la base de datos.</translation>
    </message>
    <message>
        <source>Abandon Changes?</source>
        <translation>¿Descartar los cambios?</translation>
    </message>
    <message>
        <source>Enter the hours as H:MM, such as 8:00.</source>
        <translation>Introduzca las horas como H:MM, por ejemplo 8:00.</translation>
    </message>
    <message>
        <source>no project selected</source>
        <translation>ningún proyecto elegido</translation>
    </message>
    <message>
        <source>%1 active</source>
        <translation>%1 activo</translation>
    </message>
    <message>
        <source>Chronotallyware Help</source>
        <translation>Ayuda de Chronotallyware</translation>
    </message>
    <message>
        <source>Words to look for</source>
        <translation>Palabras que buscar</translation>
    </message>
    <message>
        <source>The help book is not installed.</source>
        <translation>El manual de ayuda no está instalado.</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Buscar:</translation>
    </message>
    <message>
        <source>&amp;Contents:</source>
        <translation>&amp;Contenido:</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Windows seen: %1</source>
        <translation>Ventanas vistas: %1</translation>
    </message>
</context>
</TS>
