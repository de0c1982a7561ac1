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
    <message numerus="yes">
        <source>%n bytes of the database could not be read.</source>
        <translation>
            <numerusform>No se pudo leer %n byte de la base de datos.</numerusform>
            <numerusform>No se pudieron leer %n bytes de la base de datos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes of the database could not be read; a copy is kept as %1</source>
        <translation>
            <numerusform>No se pudo leer %n byte de la base de datos; se guarda una copia como %1</numerusform>
            <numerusform>No se pudieron leer %n bytes de la base de datos; se guarda una copia como %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Away from %1 to %2 (%3) while punched in to %4</source>
        <translation>Ausente de %1 a %2 (%3) con entrada fichada en %4</translation>
    </message>
    <message>
        <source>Punch &amp;Out at %1</source>
        <translation>Fichar &amp;salida a las %1</translation>
    </message>
    <message>
        <source>Idle: %1; lock: %2; sleep: %3</source>
        <translation>Inactividad: %1; bloqueo: %2; suspensión: %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>none (%1)</source>
        <translation>ninguna (%1)</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>desactivada</translation>
    </message>
    <message>
        <source>no screensaver or logind on the buses</source>
        <translation>ni salvapantallas ni logind en los buses</translation>
    </message>
    <message>
        <source>no logind on the system bus</source>
        <translation>no hay logind en el bus del sistema</translation>
    </message>
    <message>
        <source>no X display</source>
        <translation>no hay pantalla X</translation>
    </message>
    <message>
        <source>no X screen</source>
        <translation>sin pantalla X</translation>
    </message>
    <message>
        <source>the X server has no screensaver extension</source>
        <translation>el servidor X no tiene la extensión de salvapantallas</translation>
    </message>
    <message>
        <source>no Wayland display</source>
        <translation>no hay pantalla Wayland</translation>
    </message>
    <message>
        <source>the Wayland connection failed</source>
        <translation>falló la conexión Wayland</translation>
    </message>
    <message>
        <source>the compositor offers no idle protocol</source>
        <translation>el compositor no ofrece protocolo de inactividad</translation>
    </message>
    <message numerus="yes">
        <source>Punched in to %1 for more than %n hours.</source>
        <translation>
            <numerusform>Entrada fichada en %1 desde hace más de %n hora.</numerusform>
            <numerusform>Entrada fichada en %1 desde hace más de %n horas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Over %n hours on %1</source>
        <translation>
            <numerusform>Más de %n hora en %1</numerusform>
            <numerusform>Más de %n horas en %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Today %1 of %2 · week %3</source>
        <translation>Hoy %1 de %2 · semana %3</translation>
    </message>
    <message>
        <source>Today %1 · week %2</source>
        <translation>Hoy %1 · semana %2</translation>
    </message>
    <message>
        <source>all applications (%1)</source>
        <translation>todas las aplicaciones (%1)</translation>
    </message>
    <message>
        <source>none: application punching is off</source>
        <translation>ninguna: el fichaje por aplicación está desactivado</translation>
    </message>
    <message>
        <source>none: the watch cannot run</source>
        <translation>ninguna: la vigilancia no puede funcionar</translation>
    </message>
    <message>
        <source>none: the connection to the X display was lost</source>
        <translation>ninguna: se perdió la conexión con la pantalla X</translation>
    </message>
    <message>
        <source>none: no X display answers</source>
        <translation>ninguna: ninguna pantalla X responde</translation>
    </message>
    <message>
        <source>none: the connection to the compositor was lost</source>
        <translation>ninguna: se perdió la conexión con el compositor</translation>
    </message>
    <message>
        <source>none: the session bus connection was lost</source>
        <translation>ninguna: se perdió la conexión con el bus de sesión</translation>
    </message>
    <message>
        <source>none: GNOME Shell is not running</source>
        <translation>ninguna: GNOME Shell no está en marcha</translation>
    </message>
    <message>
        <source>none: GNOME Shell has not answered yet</source>
        <translation>ninguna: GNOME Shell aún no ha respondido</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension failed in GNOME Shell (log in again)</source>
        <translation>ninguna: la extensión de Chronotallyware falló en GNOME Shell (vuelva a iniciar sesión)</translation>
    </message>
    <message>
        <source>none: KWin is not running</source>
        <translation>ninguna: KWin no está en marcha</translation>
    </message>
    <message>
        <source>none: KWin has not run the Chronotallyware script</source>
        <translation>ninguna: KWin no ha ejecutado el script de Chronotallyware</translation>
    </message>
    <message>
        <source>Current Project: %1</source>
        <translation>Proyecto actual: %1</translation>
    </message>
    <message>
        <source>Punched In At: %1</source>
        <translation>Entrada fichada a las: %1</translation>
    </message>
    <message>
        <source>Punched In At: (N/A)</source>
        <translation>Entrada fichada a las: (n/d)</translation>
    </message>
    <message>
        <source>Previous Project: %1</source>
        <translation>Proyecto anterior: %1</translation>
    </message>
    <message>
        <source>Previous Project: (none)</source>
        <translation>Proyecto anterior: (ninguno)</translation>
    </message>
    <message>
        <source>Punched Out At: %1</source>
        <translation>Salida fichada a las: %1</translation>
    </message>
    <message>
        <source>Punched Out At: (N/A)</source>
        <translation>Salida fichada a las: (n/d)</translation>
    </message>
    <message>
        <source>Punched In: %1</source>
        <translation>Entrada fichada: %1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>%1 In -&gt; Out at %2</source>
        <translation>%1 Entrada -&gt; Salida a las %2</translation>
    </message>
    <message>
        <source>Cannot store the deleted data in %1.
Nothing was deleted. Untick "Store deleted data in" to delete without keeping the data.</source>
        <translation>No se pueden guardar los datos borrados en %1.
No se borró nada. Desmarque «Guardar los datos borrados en» para borrar sin guardar los datos.</translation>
    </message>
    <message>
        <source>Part of the database could not be read and is not in the rewritten file.
The file as it was is kept as %1.</source>
        <translation>Una parte de la base de datos no se pudo leer y no está en el archivo reescrito.
El archivo tal como estaba se guarda como %1.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read; nothing will be saved to it</source>
        <translation>No se puede leer el archivo de configuración %1; no se guardará nada en él</translation>
    </message>
    <message>
        <source>Current Database file: %1

Current Project List: %2</source>
        <translation>Archivo de base de datos actual: %1

Lista de proyectos actual: %2</translation>
    </message>
    <message>
        <source>Cannot write the settings file %1.</source>
        <translation>No se puede escribir el archivo de configuración %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message>
        <source>up</source>
        <translation>hacia arriba</translation>
    </message>
    <message>
        <source>down</source>
        <translation>hacia abajo</translation>
    </message>
    <message>
        <source>nearest</source>
        <translation>al más cercano</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Sesiones</translation>
    </message>
    <message>
        <source>Choose a session first.</source>
        <translation>Elija primero una sesión.</translation>
    </message>
    <message>
        <source>The database changed while the change was shown; nothing was written. Look at the sessions again.</source>
        <translation>La base de datos cambió mientras se mostraba el cambio; no se escribió nada. Vuelva a mirar las sesiones.</translation>
    </message>
    <message>
        <source>A session needs a project.</source>
        <translation>Una sesión necesita un proyecto.</translation>
    </message>
    <message>
        <source>Invalid Date</source>
        <translation>Fecha no válida</translation>
    </message>
    <message>
        <source>Invalid Time</source>
        <translation>Hora no válida</translation>
    </message>
    <message>
        <source>Invalid Date.</source>
        <translation>Fecha no válida.</translation>
    </message>
    <message>
        <source>Invalid Time.</source>
        <translation>Hora no válida.</translation>
    </message>
    <message>
        <source>Invalid Start Date</source>
        <translation>Fecha de inicio no válida</translation>
    </message>
    <message>
        <source>Invalid End Date</source>
        <translation>Fecha de fin no válida</translation>
    </message>
    <message>
        <source>Punch out time cannot be before punch in time!</source>
        <translation>¡La hora de salida no puede ser anterior a la hora de entrada!</translation>
    </message>
    <message>
        <source>Cannot set punch out time after current time!</source>
        <translation>¡La hora de salida no puede ser posterior a la hora actual!</translation>
    </message>
    <message>
        <source>Punch in time cannot be before previous punch in/out time!</source>
        <translation>¡La hora de entrada no puede ser anterior al fichaje anterior!</translation>
    </message>
    <message>
        <source>Cannot set punch in time after current time!</source>
        <translation>¡La hora de entrada no puede ser posterior a la hora actual!</translation>
    </message>
    <message>
        <source>You must specify a project name.</source>
        <translation>Debe indicar un nombre de proyecto.</translation>
    </message>
    <message>
        <source>Database is empty.</source>
        <translation>La base de datos está vacía.</translation>
    </message>
    <message>
        <source>Error storing data.</source>
        <translation>Error al guardar los datos.</translation>
    </message>
    <message>
        <source>Error opening database file.</source>
        <translation>Error al abrir el archivo de base de datos.</translation>
    </message>
    <message>
        <source>The clock reads earlier than the punch in; the punch out is stored at the time of the punch in.</source>
        <translation>El reloj marca una hora anterior a la entrada; la salida se guarda a la hora de la entrada.</translation>
    </message>
    <message>
        <source>Cannot load project file.</source>
        <translation>No se puede cargar el archivo de proyectos.</translation>
    </message>
    <message>
        <source>Cannot save project file.</source>
        <translation>No se puede guardar el archivo de proyectos.</translation>
    </message>
    <message>
        <source>You must specify a report file name.</source>
        <translation>Debe indicar un nombre de archivo para el informe.</translation>
    </message>
    <message>
        <source>Error creating file.</source>
        <translation>Error al crear el archivo.</translation>
    </message>
    <message>
        <source>Error reading database file.</source>
        <translation>Error al leer el archivo de base de datos.</translation>
    </message>
    <message>
        <source>Error writing report file.</source>
        <translation>Error al escribir el archivo del informe.</translation>
    </message>
    <message>
        <source>Could not load report into editor</source>
        <translation>No se pudo abrir el informe en el editor</translation>
    </message>
    <message>
        <source>Please enter the minutes as a whole number from 1 to 1440.</source>
        <translation>Introduzca los minutos como un número entero de 1 a 1440.</translation>
    </message>
    <message>
        <source>Please enter the hours as a whole number from 0 to 24.</source>
        <translation>Introduzca las horas como un número entero de 0 a 24.</translation>
    </message>
    <message>
        <source>Report File</source>
        <translation>Archivo del informe</translation>
    </message>
    <message>
        <source>Report Editor</source>
        <translation>Editor de informes</translation>
    </message>
    <message>
        <source>New Project List</source>
        <translation>Nueva lista de proyectos</translation>
    </message>
    <message>
        <source>Open Project List</source>
        <translation>Abrir lista de proyectos</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Nueva base de datos</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Abrir base de datos</translation>
    </message>
    <message>
        <source>Project List Files (*.HRP)</source>
        <translation>Listas de proyectos (*.HRP)</translation>
    </message>
    <message>
        <source>Database Files (*.HRD)</source>
        <translation>Archivos de base de datos (*.HRD)</translation>
    </message>
    <message>
        <source>Report Files (*.txt;*.csv)</source>
        <translation>Archivos de informe (*.txt;*.csv)</translation>
    </message>
    <message>
        <source>Executable Files (*.EXE)</source>
        <translation>Archivos ejecutables (*.EXE)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>hoy %1</translation>
    </message>
    <message>
        <source>since %1 · %2</source>
        <translation>desde %1 · %2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cierre</translation>
    </message>
    <message>
        <source>Punch In</source>
        <translation>Fichar entrada</translation>
    </message>
    <message>
        <source>Punch Out</source>
        <translation>Fichar salida</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activar</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>Nombre de la aplicación</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Proyectos</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>X11 applications only (%1)</source>
        <translation>solo aplicaciones X11 (%1)</translation>
    </message>
    <message>
        <source>none: enable the Chronotallyware extension (gnome-extensions enable %1)</source>
        <translation>ninguna: active la extensión de Chronotallyware (gnome-extensions enable %1)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension was installed after GNOME Shell started (log in again, then run gnome-extensions enable %1)</source>
        <translation>ninguna: la extensión de Chronotallyware se instaló después de iniciarse GNOME Shell (vuelva a iniciar sesión y ejecute gnome-extensions enable %1)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension %1 is not installed (install the chronotallyware package, then log in again)</source>
        <translation>ninguna: la extensión de Chronotallyware %1 no está instalada (instale el paquete chronotallyware y vuelva a iniciar sesión)</translation>
    </message>
    <message>
        <source>none: the installed Chronotallyware extension is not made for GNOME Shell %1 (install a newer chronotallyware package)</source>
        <translation>ninguna: la extensión de Chronotallyware instalada no está hecha para GNOME Shell %1 (instale un paquete chronotallyware más reciente)</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionsWindow</name>
    <message>
        <source>Sessions</source>
        <translation>Sesiones</translation>
    </message>
    <message>
        <source>Pre&amp;vious week</source>
        <translation>Semana an&amp;terior</translation>
    </message>
    <message>
        <source>T&amp;his week</source>
        <translation>&amp;Esta semana</translation>
    </message>
    <message>
        <source>&amp;Next week</source>
        <translation>Semana &amp;siguiente</translation>
    </message>
    <message>
        <source>Week of</source>
        <translation>Semana del</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Sessions of the day</source>
        <translation>Sesiones del día</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Añadir...</translation>
    </message>
    <message>
        <source>&amp;Change...</source>
        <translation>&amp;Cambiar...</translation>
    </message>
    <message>
        <source>S&amp;plit...</source>
        <translation>&amp;Dividir...</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Unir</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Des&amp;hacer</translation>
    </message>
    <message>
        <source>R&amp;edo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>Des&amp;hacer: %1</translation>
    </message>
    <message>
        <source>R&amp;edo %1</source>
        <translation>&amp;Rehacer: %1</translation>
    </message>
    <message>
        <source>Week total: %1</source>
        <translation>Total de la semana: %1</translation>
    </message>
    <message>
        <source>Fill &amp;gap...</source>
        <translation>Re&amp;llenar hueco...</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionDialog</name>
    <message>
        <source>Add Session</source>
        <translation>Añadir sesión</translation>
    </message>
    <message>
        <source>Change Session</source>
        <translation>Cambiar sesión</translation>
    </message>
    <message>
        <source>Split Session</source>
        <translation>Dividir sesión</translation>
    </message>
    <message>
        <source>Split &amp;at:</source>
        <translation>Dividir &amp;a las:</translation>
    </message>
    <message>
        <source>Later part's &amp;project:</source>
        <translation>&amp;Proyecto de la parte posterior:</translation>
    </message>
    <message>
        <source>&amp;Project:</source>
        <translation>&amp;Proyecto:</translation>
    </message>
    <message>
        <source>&amp;Start:</source>
        <translation>&amp;Inicio:</translation>
    </message>
    <message>
        <source>&amp;End:</source>
        <translation>&amp;Fin:</translation>
    </message>
    <message>
        <source>C&amp;omment:</source>
        <translation>&amp;Comentario:</translation>
    </message>
    <message>
        <source>Fill Gap</source>
        <translation>Rellenar hueco</translation>
    </message>
</context>
<context>
    <name>hr::editing::WeekStrip</name>
    <message>
        <source>Week</source>
        <translation>Semana</translation>
    </message>
    <message>
        <source>%1 %2 to %3</source>
        <translation>%1 %2 a %3</translation>
    </message>
    <message>
        <source>now</source>
        <translation>ahora</translation>
    </message>
    <message>
        <source>no sessions</source>
        <translation>ninguna sesión</translation>
    </message>
</context>
</TS>
