<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Chronotallyware</name>
    <message>
        <source>Chronotallyware</source>
        <translation>Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Prompt for Comment</source>
        <translation>&amp;Kommentar erfragen</translation>
    </message>
    <message>
        <source>&amp;In</source>
        <translation>&amp;Ein</translation>
    </message>
    <message>
        <source>&amp;Out</source>
        <translation>&amp;Aus</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abb&amp;rechen</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>Da&amp;tabase</source>
        <translation>Da&amp;tenbank</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Report &amp;Options</source>
        <translation>Berichts&amp;optionen</translation>
    </message>
    <message>
        <source>&amp;New Project List</source>
        <translation>&amp;Neue Projektliste</translation>
    </message>
    <message>
        <source>&amp;Open Project List...</source>
        <translation>Projektliste ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>N&amp;ew Database File</source>
        <translation>Neue Datenbank&amp;datei</translation>
    </message>
    <message>
        <source>O&amp;pen Database File...</source>
        <translation>Daten&amp;bankdatei öffnen...</translation>
    </message>
    <message>
        <source>Get &amp;Status...</source>
        <translation>&amp;Status abrufen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Be&amp;enden</translation>
    </message>
    <message>
        <source>&amp;Select Editor...</source>
        <translation>&amp;Editor wählen...</translation>
    </message>
    <message>
        <source>&amp;Time Format...</source>
        <translation>&amp;Zeitformat...</translation>
    </message>
    <message>
        <source>&amp;Create Reports...</source>
        <translation>Berichte &amp;erstellen...</translation>
    </message>
    <message>
        <source>Punch &amp;In Earlier...</source>
        <translation>&amp;Früher einstempeln...</translation>
    </message>
    <message>
        <source>Punch &amp;Out Earlier...</source>
        <translation>Frü&amp;her ausstempeln...</translation>
    </message>
    <message>
        <source>&amp;Punch Out On Exit</source>
        <translation>Beim &amp;Beenden ausstempeln</translation>
    </message>
    <message>
        <source>&amp;Warn If Active On Startup</source>
        <translation>&amp;Warnen, wenn beim Start aktiv</translation>
    </message>
    <message>
        <source>E&amp;nable Application Punch In/Out</source>
        <translation>&amp;Ein-/Ausstempeln per Anwendung aktivieren</translation>
    </message>
    <message>
        <source>Icon Always On &amp;Top</source>
        <translation>Symbol immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Application Setup...</source>
        <translation>Anwendungen ein&amp;richten...</translation>
    </message>
    <message>
        <source>Awa&amp;y Detection...</source>
        <translation>&amp;Abwesenheitserkennung...</translation>
    </message>
    <message>
        <source>&amp;Edit Database...</source>
        <translation>&amp;Datenbank bearbeiten...</translation>
    </message>
    <message>
        <source>Edit &amp;Sessions...</source>
        <translation>&amp;Sitzungen bearbeiten...</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>Hilfe &amp;suchen...</translation>
    </message>
    <message>
        <source>&amp;About Chronotallyware...</source>
        <translation>Ü&amp;ber Chronotallyware...</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Enter comment for this session:</source>
        <translation>Kommentar zu dieser Sitzung eingeben:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Application Setup</source>
        <translation>Anwendungen einrichten</translation>
    </message>
    <message>
        <source>&amp;Event</source>
        <translation>&amp;Ereignis</translation>
    </message>
    <message>
        <source>Application &amp;Title</source>
        <translation>Anwendungs&amp;titel</translation>
    </message>
    <message>
        <source>A&amp;ction</source>
        <translation>A&amp;ktion</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>&amp;Projekt</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>App&amp;lication Title</source>
        <translation>Anwendungst&amp;itel</translation>
    </message>
    <message>
        <source>&amp;Select:</source>
        <translation>Aus&amp;wahl:</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>Ä&amp;ndern</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Punch Out Earlier</source>
        <translation>Früher ausstempeln</translation>
    </message>
    <message>
        <source>Current Project:</source>
        <translation>Aktuelles Projekt:</translation>
    </message>
    <message>
        <source>Punched In At:</source>
        <translation>Eingestempelt um:</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch Out:</source>
        <translation>Bitte die Zeit zum Ausstempeln eingeben:</translation>
    </message>
    <message>
        <source>&amp;Date:</source>
        <translation>&amp;Datum:</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Uhrzeit:</translation>
    </message>
    <message>
        <source>Chronotallyware - Active Project!</source>
        <translation>Chronotallyware - Aktives Projekt!</translation>
    </message>
    <message>
        <source>The following project is currently active:</source>
        <translation>Folgendes Projekt ist gerade aktiv:</translation>
    </message>
    <message>
        <source>(no project)</source>
        <translation>(kein Projekt)</translation>
    </message>
    <message>
        <source>Punched In:</source>
        <translation>Eingestempelt:</translation>
    </message>
    <message>
        <source>Enter Selection:</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>&amp;Remain Punched In</source>
        <translation>&amp;Eingestempelt bleiben</translation>
    </message>
    <message>
        <source>&amp;Punch Out Now</source>
        <translation>&amp;Jetzt ausstempeln</translation>
    </message>
    <message>
        <source>&amp;Specify Earlier Time to Punch Out:</source>
        <translation>&amp;Frühere Zeit zum Ausstempeln angeben:</translation>
    </message>
    <message>
        <source>Punch In Earlier</source>
        <translation>Früher einstempeln</translation>
    </message>
    <message>
        <source>Previous Project:</source>
        <translation>Vorheriges Projekt:</translation>
    </message>
    <message>
        <source>Punched Out At:</source>
        <translation>Ausgestempelt um:</translation>
    </message>
    <message>
        <source>&amp;New Project Name:</source>
        <translation>&amp;Neuer Projektname:</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch In:</source>
        <translation>Bitte die Zeit zum Einstempeln eingeben:</translation>
    </message>
    <message>
        <source>About Chronotallyware</source>
        <translation>Über Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Select project:</source>
        <translation>Projekt &amp;wählen:</translation>
    </message>
    <message>
        <source>Version 1.2</source>
        <translation>Version 1.2</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>(no DB loaded)</source>
        <translation>(keine Datenbank geladen)</translation>
    </message>
    <message>
        <source>Database contains information from</source>
        <translation>Die Datenbank enthält Daten von</translation>
    </message>
    <message>
        <source>(no dates in database)</source>
        <translation>(keine Daten in der Datenbank)</translation>
    </message>
    <message>
        <source>Delete data &amp;from </source>
        <translation>Daten löschen &amp;von </translation>
    </message>
    <message>
        <source>Delete data &amp;up to and including</source>
        <translation>Daten löschen &amp;bis einschließlich</translation>
    </message>
    <message>
        <source>Delete &amp;last record in database (both in and out):</source>
        <translation>&amp;Letzten Datensatz löschen (Ein- und Ausstempeln):</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>(no records)</source>
        <translation>(keine Datensätze)</translation>
    </message>
    <message>
        <source>&amp;Store deleted data in</source>
        <translation>Gelöschte Daten &amp;speichern in</translation>
    </message>
    <message>
        <source>Edit Database</source>
        <translation>Datenbank bearbeiten</translation>
    </message>
    <message>
        <source>Target Hours</source>
        <translation>Sollstunden</translation>
    </message>
    <message>
        <source>Hours as H:MM (8:00), 0 for a free day; an empty day follows the daily target.</source>
        <translation>Stunden als H:MM (8:00), 0 für einen freien Tag; ein leerer Tag folgt dem Tagessoll.</translation>
    </message>
    <message>
        <source>&amp;Daily target:</source>
        <translation>&amp;Tagessoll:</translation>
    </message>
    <message>
        <source>&amp;Weekly target:</source>
        <translation>&amp;Wochensoll:</translation>
    </message>
    <message>
        <source>Create Report</source>
        <translation>Bericht erstellen</translation>
    </message>
    <message>
        <source>Report Type:</source>
        <translation>Berichtsart:</translation>
    </message>
    <message>
        <source>&amp;Overall Summary by Project</source>
        <translation>&amp;Gesamtübersicht nach Projekt</translation>
    </message>
    <message>
        <source>&amp;Daily Summary by Project</source>
        <translation>&amp;Tagesübersicht nach Projekt</translation>
    </message>
    <message>
        <source>Detailed &amp;Report</source>
        <translation>&amp;Detailbericht</translation>
    </message>
    <message>
        <source>&amp;Week Timesheet</source>
        <translation>&amp;Wochenstundenzettel</translation>
    </message>
    <message>
        <source>&amp;Balance against Targets</source>
        <translation>&amp;Bilanz gegen Sollstunden</translation>
    </message>
    <message>
        <source>Report Format:</source>
        <translation>Berichtsformat:</translation>
    </message>
    <message>
        <source>Formatted &amp;Text</source>
        <translation>Formatierter Te&amp;xt</translation>
    </message>
    <message>
        <source>&amp;CSV</source>
        <translation>&amp;CSV</translation>
    </message>
    <message>
        <source>&amp;HTML with Charts</source>
        <translation>&amp;HTML mit Diagrammen</translation>
    </message>
    <message>
        <source>Ro&amp;unding:</source>
        <translation>R&amp;undung:</translation>
    </message>
    <message>
        <source>Rounding &amp;mode:</source>
        <translation>Rundungs&amp;art:</translation>
    </message>
    <message>
        <source>Tar&amp;gets...</source>
        <translation>S&amp;ollstunden...</translation>
    </message>
    <message>
        <source>Report Dates:</source>
        <translation>Berichtszeitraum:</translation>
    </message>
    <message>
        <source>&amp;Starting Date:</source>
        <translation>&amp;Startdatum:</translation>
    </message>
    <message>
        <source>&amp;Ending Date:</source>
        <translation>&amp;Enddatum:</translation>
    </message>
    <message>
        <source>Report &amp;Filename:</source>
        <translation>Dateiname des Be&amp;richts:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>&amp;View in Editor</source>
        <translation>Im Editor a&amp;nzeigen</translation>
    </message>
    <message>
        <source>Report Time Format</source>
        <translation>Zeitformat der Berichte</translation>
    </message>
    <message>
        <source>Please select the time format to be used for reporting time durations:</source>
        <translation>Bitte das Format wählen, in dem Berichte Zeitdauern zeigen:</translation>
    </message>
    <message>
        <source>&amp;HH:MM:SS (ie. 1:30:00)</source>
        <translation>&amp;HH:MM:SS (z. B. 1:30:00)</translation>
    </message>
    <message>
        <source>&amp;Decimal (ie. 1.50)</source>
        <translation>&amp;Dezimal (z. B. 1.50)</translation>
    </message>
    <message>
        <source>Select Editor</source>
        <translation>Editor wählen</translation>
    </message>
    <message>
        <source>Select an editor to view your report files:</source>
        <translation>Editor zum Anzeigen der Berichtsdateien wählen:</translation>
    </message>
    <message>
        <source>Away</source>
        <translation>Abwesend</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Behalten</translation>
    </message>
    <message>
        <source>Punch &amp;Out</source>
        <translation>&amp;Ausstempeln</translation>
    </message>
    <message>
        <source>Punch Out and &amp;In Again</source>
        <translation>Aus- und wieder &amp;einstempeln</translation>
    </message>
    <message>
        <source>Away Detection</source>
        <translation>Abwesenheitserkennung</translation>
    </message>
    <message>
        <source>&amp;Detect when I am away</source>
        <translation>&amp;Erkennen, wenn ich abwesend bin</translation>
    </message>
    <message>
        <source>&amp;away after</source>
        <translation>abwesend &amp;nach</translation>
    </message>
    <message>
        <source>minutes without keyboard or mouse</source>
        <translation>Minuten ohne Tastatur oder Maus</translation>
    </message>
    <message>
        <source>a &amp;locked screen counts as away</source>
        <translation>ein &amp;gesperrter Bildschirm gilt als abwesend</translation>
    </message>
    <message>
        <source>a &amp;suspended machine counts as away</source>
        <translation>ein Rechner im &amp;Ruhezustand gilt als abwesend</translation>
    </message>
    <message>
        <source>&amp;remind me when punched in longer than</source>
        <translation>er&amp;innern, wenn länger eingestempelt als</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Chronotallyware Warning</source>
        <translation>Chronotallyware-Warnung</translation>
    </message>
    <message>
        <source>Chronotallyware File Status</source>
        <translation>Chronotallyware-Dateistatus</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Do not execute hrmain directly.  To run Chronotallyware,
run hrlog.</source>
        <translation>hrmain nicht direkt ausführen. Um Chronotallyware zu starten,
hrlog ausführen.</translation>
    </message>
    <message>
        <source>Warning: External command (punch in/out) received but not accepted.</source>
        <translation>Warnung: Externer Befehl (Ein-/Ausstempeln) empfangen, aber nicht angenommen.</translation>
    </message>
    <message>
        <source>Cannot punch into previous project.</source>
        <translation>Einstempeln in das vorherige Projekt nicht möglich.</translation>
    </message>
    <message>
        <source>Not currently punched into any project!</source>
        <translation>Derzeit in kein Projekt eingestempelt!</translation>
    </message>
    <message>
        <source>Cannot Load Database.</source>
        <translation>Datenbank kann nicht geladen werden.</translation>
    </message>
    <message>
        <source>Abandon Changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Enter the hours as H:MM, such as 8:00.</source>
        <translation>Die Stunden als H:MM eingeben, etwa 8:00.</translation>
    </message>
    <message>
        <source>no project selected</source>
        <translation>kein Projekt gewählt</translation>
    </message>
    <message>
        <source>%1 active</source>
        <translation>%1 aktiv</translation>
    </message>
    <message>
        <source>Chronotallyware Help</source>
        <translation>Chronotallyware-Hilfe</translation>
    </message>
    <message>
        <source>Words to look for</source>
        <translation>Gesuchte Wörter</translation>
    </message>
    <message>
        <source>The help book is not installed.</source>
        <translation>Das Hilfebuch ist nicht installiert.</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>&amp;Contents:</source>
        <translation>&amp;Inhalt:</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Windows seen: %1</source>
        <translation>Gesehene Fenster: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes of the database could not be read.</source>
        <translation>
            <numerusform>%n Byte der Datenbank konnte nicht gelesen werden.</numerusform>
            <numerusform>%n Bytes der Datenbank konnten nicht gelesen werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes of the database could not be read; a copy is kept as %1</source>
        <translation>
            <numerusform>%n Byte der Datenbank konnte nicht gelesen werden; eine Kopie liegt unter %1</numerusform>
            <numerusform>%n Bytes der Datenbank konnten nicht gelesen werden; eine Kopie liegt unter %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Away from %1 to %2 (%3) while punched in to %4</source>
        <translation>Abwesend von %1 bis %2 (%3), eingestempelt in %4</translation>
    </message>
    <message>
        <source>Punch &amp;Out at %1</source>
        <translation>Um %1 &amp;ausstempeln</translation>
    </message>
    <message>
        <source>Idle: %1; lock: %2; sleep: %3</source>
        <translation>Leerlauf: %1; Sperre: %2; Ruhezustand: %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>none (%1)</source>
        <translation>keine (%1)</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>ausgeschaltet</translation>
    </message>
    <message>
        <source>no screensaver or logind on the buses</source>
        <translation>kein Bildschirmschoner und kein logind auf den Bussen</translation>
    </message>
    <message>
        <source>no logind on the system bus</source>
        <translation>kein logind auf dem Systembus</translation>
    </message>
    <message>
        <source>no X display</source>
        <translation>keine X-Anzeige</translation>
    </message>
    <message>
        <source>no X screen</source>
        <translation>kein X-Bildschirm</translation>
    </message>
    <message>
        <source>the X server has no screensaver extension</source>
        <translation>der X-Server hat keine Bildschirmschoner-Erweiterung</translation>
    </message>
    <message>
        <source>no Wayland display</source>
        <translation>keine Wayland-Anzeige</translation>
    </message>
    <message>
        <source>the Wayland connection failed</source>
        <translation>die Wayland-Verbindung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>the compositor offers no idle protocol</source>
        <translation>der Compositor bietet kein Leerlauf-Protokoll</translation>
    </message>
    <message numerus="yes">
        <source>Punched in to %1 for more than %n hours.</source>
        <translation>
            <numerusform>Seit mehr als %n Stunde in %1 eingestempelt.</numerusform>
            <numerusform>Seit mehr als %n Stunden in %1 eingestempelt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Over %n hours on %1</source>
        <translation>
            <numerusform>Über %n Stunde auf %1</numerusform>
            <numerusform>Über %n Stunden auf %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Today %1 of %2 · week %3</source>
        <translation>Heute %1 von %2 · Woche %3</translation>
    </message>
    <message>
        <source>Today %1 · week %2</source>
        <translation>Heute %1 · Woche %2</translation>
    </message>
    <message>
        <source>all applications (%1)</source>
        <translation>alle Anwendungen (%1)</translation>
    </message>
    <message>
        <source>none: application punching is off</source>
        <translation>keine: Stempeln per Anwendung ist aus</translation>
    </message>
    <message>
        <source>none: the watch cannot run</source>
        <translation>keine: die Beobachtung kann nicht laufen</translation>
    </message>
    <message>
        <source>none: the connection to the X display was lost</source>
        <translation>keine: die Verbindung zur X-Anzeige ist verloren</translation>
    </message>
    <message>
        <source>none: no X display answers</source>
        <translation>keine: keine X-Anzeige antwortet</translation>
    </message>
    <message>
        <source>none: the connection to the compositor was lost</source>
        <translation>keine: die Verbindung zum Compositor ist verloren</translation>
    </message>
    <message>
        <source>none: the session bus connection was lost</source>
        <translation>keine: die Verbindung zum Sitzungsbus ist verloren</translation>
    </message>
    <message>
        <source>none: GNOME Shell is not running</source>
        <translation>keine: GNOME Shell läuft nicht</translation>
    </message>
    <message>
        <source>none: GNOME Shell has not answered yet</source>
        <translation>keine: GNOME Shell hat noch nicht geantwortet</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension failed in GNOME Shell (log in again)</source>
        <translation>keine: die Chronotallyware-Erweiterung ist in GNOME Shell gescheitert (neu anmelden)</translation>
    </message>
    <message>
        <source>none: KWin is not running</source>
        <translation>keine: KWin läuft nicht</translation>
    </message>
    <message>
        <source>none: KWin has not run the Chronotallyware script</source>
        <translation>keine: KWin hat das Chronotallyware-Skript nicht ausgeführt</translation>
    </message>
    <message>
        <source>Current Project: %1</source>
        <translation>Aktuelles Projekt: %1</translation>
    </message>
    <message>
        <source>Punched In At: %1</source>
        <translation>Eingestempelt um: %1</translation>
    </message>
    <message>
        <source>Punched In At: (N/A)</source>
        <translation>Eingestempelt um: (k. A.)</translation>
    </message>
    <message>
        <source>Previous Project: %1</source>
        <translation>Vorheriges Projekt: %1</translation>
    </message>
    <message>
        <source>Previous Project: (none)</source>
        <translation>Vorheriges Projekt: (keins)</translation>
    </message>
    <message>
        <source>Punched Out At: %1</source>
        <translation>Ausgestempelt um: %1</translation>
    </message>
    <message>
        <source>Punched Out At: (N/A)</source>
        <translation>Ausgestempelt um: (k. A.)</translation>
    </message>
    <message>
        <source>Punched In: %1</source>
        <translation>Eingestempelt: %1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>%1 In -&gt; Out at %2</source>
        <translation>%1 Ein -&gt; Aus um %2</translation>
    </message>
    <message>
        <source>Cannot store the deleted data in %1.
Nothing was deleted. Untick "Store deleted data in" to delete without keeping the data.</source>
        <translation>Die gelöschten Daten können nicht in %1 gespeichert werden.
Es wurde nichts gelöscht. Nehmen Sie das Häkchen bei „Gelöschte Daten speichern in“ weg, um ohne Aufbewahren zu löschen.</translation>
    </message>
    <message>
        <source>Part of the database could not be read and is not in the rewritten file.
The file as it was is kept as %1.</source>
        <translation>Ein Teil der Datenbank konnte nicht gelesen werden und fehlt in der neu geschriebenen Datei.
Die Datei, wie sie war, liegt unter %1.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read; nothing will be saved to it</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden; es wird nichts darin gespeichert</translation>
    </message>
    <message>
        <source>Current Database file: %1

Current Project List: %2</source>
        <translation>Aktuelle Datenbankdatei: %1

Aktuelle Projektliste: %2</translation>
    </message>
    <message>
        <source>Cannot write the settings file %1.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geschrieben werden.</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>up</source>
        <translation>aufwärts</translation>
    </message>
    <message>
        <source>down</source>
        <translation>abwärts</translation>
    </message>
    <message>
        <source>nearest</source>
        <translation>zum nächsten</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Sitzungen</translation>
    </message>
    <message>
        <source>Choose a session first.</source>
        <translation>Wählen Sie zuerst eine Sitzung.</translation>
    </message>
    <message>
        <source>The database changed while the change was shown; nothing was written. Look at the sessions again.</source>
        <translation>Die Datenbank hat sich geändert, während die Änderung angezeigt wurde; es wurde nichts geschrieben. Sehen Sie sich die Sitzungen noch einmal an.</translation>
    </message>
    <message>
        <source>A session needs a project.</source>
        <translation>Eine Sitzung braucht ein Projekt.</translation>
    </message>
    <message>
        <source>Invalid Date</source>
        <translation>Ungültiges Datum</translation>
    </message>
    <message>
        <source>Invalid Time</source>
        <translation>Ungültige Uhrzeit</translation>
    </message>
    <message>
        <source>Invalid Date.</source>
        <translation>Ungültiges Datum.</translation>
    </message>
    <message>
        <source>Invalid Time.</source>
        <translation>Ungültige Uhrzeit.</translation>
    </message>
    <message>
        <source>Invalid Start Date</source>
        <translation>Ungültiges Startdatum</translation>
    </message>
    <message>
        <source>Invalid End Date</source>
        <translation>Ungültiges Enddatum</translation>
    </message>
    <message>
        <source>Punch out time cannot be before punch in time!</source>
        <translation>Die Ausstempelzeit darf nicht vor der Einstempelzeit liegen!</translation>
    </message>
    <message>
        <source>Cannot set punch out time after current time!</source>
        <translation>Die Ausstempelzeit darf nicht nach der aktuellen Zeit liegen!</translation>
    </message>
    <message>
        <source>Punch in time cannot be before previous punch in/out time!</source>
        <translation>Die Einstempelzeit darf nicht vor dem vorherigen Ein- oder Ausstempeln liegen!</translation>
    </message>
    <message>
        <source>Cannot set punch in time after current time!</source>
        <translation>Die Einstempelzeit darf nicht nach der aktuellen Zeit liegen!</translation>
    </message>
    <message>
        <source>You must specify a project name.</source>
        <translation>Sie müssen einen Projektnamen angeben.</translation>
    </message>
    <message>
        <source>Database is empty.</source>
        <translation>Die Datenbank ist leer.</translation>
    </message>
    <message>
        <source>Error storing data.</source>
        <translation>Fehler beim Speichern der Daten.</translation>
    </message>
    <message>
        <source>Error opening database file.</source>
        <translation>Fehler beim Öffnen der Datenbankdatei.</translation>
    </message>
    <message>
        <source>The clock reads earlier than the punch in; the punch out is stored at the time of the punch in.</source>
        <translation>Die Uhr zeigt eine frühere Zeit als das Einstempeln; das Ausstempeln wird zur Zeit des Einstempelns gespeichert.</translation>
    </message>
    <message>
        <source>Cannot load project file.</source>
        <translation>Die Projektdatei kann nicht geladen werden.</translation>
    </message>
    <message>
        <source>Cannot save project file.</source>
        <translation>Die Projektdatei kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>You must specify a report file name.</source>
        <translation>Sie müssen einen Dateinamen für den Bericht angeben.</translation>
    </message>
    <message>
        <source>Error creating file.</source>
        <translation>Fehler beim Anlegen der Datei.</translation>
    </message>
    <message>
        <source>Error reading database file.</source>
        <translation>Fehler beim Lesen der Datenbankdatei.</translation>
    </message>
    <message>
        <source>Error writing report file.</source>
        <translation>Fehler beim Schreiben der Berichtsdatei.</translation>
    </message>
    <message>
        <source>Could not load report into editor</source>
        <translation>Der Bericht konnte nicht in den Editor geladen werden</translation>
    </message>
    <message>
        <source>Please enter the minutes as a whole number from 1 to 1440.</source>
        <translation>Bitte geben Sie die Minuten als ganze Zahl von 1 bis 1440 ein.</translation>
    </message>
    <message>
        <source>Please enter the hours as a whole number from 0 to 24.</source>
        <translation>Bitte geben Sie die Stunden als ganze Zahl von 0 bis 24 ein.</translation>
    </message>
    <message>
        <source>Report File</source>
        <translation>Berichtsdatei</translation>
    </message>
    <message>
        <source>Report Editor</source>
        <translation>Editor für Berichte</translation>
    </message>
    <message>
        <source>New Project List</source>
        <translation>Neue Projektliste</translation>
    </message>
    <message>
        <source>Open Project List</source>
        <translation>Projektliste öffnen</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Neue Datenbank</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Datenbank öffnen</translation>
    </message>
    <message>
        <source>Project List Files (*.HRP)</source>
        <translation>Projektlisten (*.HRP)</translation>
    </message>
    <message>
        <source>Database Files (*.HRD)</source>
        <translation>Datenbankdateien (*.HRD)</translation>
    </message>
    <message>
        <source>Report Files (*.txt;*.csv)</source>
        <translation>Berichtsdateien (*.txt;*.csv)</translation>
    </message>
    <message>
        <source>Executable Files (*.EXE)</source>
        <translation>Programmdateien (*.EXE)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>heute %1</translation>
    </message>
    <message>
        <source>since %1 · %2</source>
        <translation>seit %1 · %2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Punch In</source>
        <translation>Einstempeln</translation>
    </message>
    <message>
        <source>Punch Out</source>
        <translation>Ausstempeln</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>Anwendungsname</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projekte</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>X11 applications only (%1)</source>
        <translation>nur X11-Anwendungen (%1)</translation>
    </message>
    <message>
        <source>none: enable the Chronotallyware extension (gnome-extensions enable %1)</source>
        <translation>keine: schalten Sie die Chronotallyware-Erweiterung ein (gnome-extensions enable %1)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension was installed after GNOME Shell started (log in again, then run gnome-extensions enable %1)</source>
        <translation>keine: die Chronotallyware-Erweiterung wurde nach dem Start von GNOME Shell installiert (neu anmelden, dann gnome-extensions enable %1 ausführen)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension %1 is not installed (install the chronotallyware package, then log in again)</source>
        <translation>keine: die Chronotallyware-Erweiterung %1 ist nicht installiert (installieren Sie das Paket chronotallyware und melden Sie sich neu an)</translation>
    </message>
    <message>
        <source>none: the installed Chronotallyware extension is not made for GNOME Shell %1 (install a newer chronotallyware package)</source>
        <translation>keine: die installierte Chronotallyware-Erweiterung ist nicht für GNOME Shell %1 gemacht (installieren Sie ein neueres Paket chronotallyware)</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionsWindow</name>
    <message>
        <source>Sessions</source>
        <translation>Sitzungen</translation>
    </message>
    <message>
        <source>Pre&amp;vious week</source>
        <translation>&amp;Vorherige Woche</translation>
    </message>
    <message>
        <source>T&amp;his week</source>
        <translation>&amp;Diese Woche</translation>
    </message>
    <message>
        <source>&amp;Next week</source>
        <translation>&amp;Nächste Woche</translation>
    </message>
    <message>
        <source>Week of</source>
        <translation>Woche vom</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Sessions of the day</source>
        <translation>Sitzungen des Tages</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Change...</source>
        <translation>&amp;Ändern...</translation>
    </message>
    <message>
        <source>S&amp;plit...</source>
        <translation>&amp;Teilen...</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Zusammenfügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>R&amp;edo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>R&amp;edo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>Week total: %1</source>
        <translation>Summe der Woche: %1</translation>
    </message>
    <message>
        <source>Fill &amp;gap...</source>
        <translation>&amp;Lücke füllen...</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionDialog</name>
    <message>
        <source>Add Session</source>
        <translation>Sitzung hinzufügen</translation>
    </message>
    <message>
        <source>Change Session</source>
        <translation>Sitzung ändern</translation>
    </message>
    <message>
        <source>Split Session</source>
        <translation>Sitzung teilen</translation>
    </message>
    <message>
        <source>Split &amp;at:</source>
        <translation>Teilen &amp;um:</translation>
    </message>
    <message>
        <source>Later part's &amp;project:</source>
        <translation>&amp;Projekt des späteren Teils:</translation>
    </message>
    <message>
        <source>&amp;Project:</source>
        <translation>&amp;Projekt:</translation>
    </message>
    <message>
        <source>&amp;Start:</source>
        <translation>&amp;Beginn:</translation>
    </message>
    <message>
        <source>&amp;End:</source>
        <translation>&amp;Ende:</translation>
    </message>
    <message>
        <source>C&amp;omment:</source>
        <translation>&amp;Kommentar:</translation>
    </message>
    <message>
        <source>Fill Gap</source>
        <translation>Lücke füllen</translation>
    </message>
</context>
<context>
    <name>hr::editing::WeekStrip</name>
    <message>
        <source>Week</source>
        <translation>Woche</translation>
    </message>
    <message>
        <source>%1 %2 to %3</source>
        <translation>%1 %2 bis %3</translation>
    </message>
    <message>
        <source>now</source>
        <translation>jetzt</translation>
    </message>
    <message>
        <source>no sessions</source>
        <translation>keine Sitzungen</translation>
    </message>
</context>
</TS>
