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
</context>
</TS>
