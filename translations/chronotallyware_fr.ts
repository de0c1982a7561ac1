<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Chronotallyware</name>
    <message>
        <source>Chronotallyware</source>
        <translation>Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Prompt for Comment</source>
        <translation>Demander un &amp;commentaire</translation>
    </message>
    <message>
        <source>&amp;In</source>
        <translation>&amp;Entrée</translation>
    </message>
    <message>
        <source>&amp;Out</source>
        <translation>&amp;Sortie</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>Supp&amp;rimer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État :</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Rapports</translation>
    </message>
    <message>
        <source>Da&amp;tabase</source>
        <translation>&amp;Base de données</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Report &amp;Options</source>
        <translation>&amp;Options des rapports</translation>
    </message>
    <message>
        <source>&amp;New Project List</source>
        <translation>&amp;Nouvelle liste de projets</translation>
    </message>
    <message>
        <source>&amp;Open Project List...</source>
        <translation>&amp;Ouvrir une liste de projets...</translation>
    </message>
    <message>
        <source>N&amp;ew Database File</source>
        <translation>Nouveau fichier de base de &amp;données</translation>
    </message>
    <message>
        <source>O&amp;pen Database File...</source>
        <translation>Ou&amp;vrir un fichier de base de données...</translation>
    </message>
    <message>
        <source>Get &amp;Status...</source>
        <translation>Obtenir l'é&amp;tat...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Select Editor...</source>
        <translation>Choisir l'é&amp;diteur...</translation>
    </message>
    <message>
        <source>&amp;Time Format...</source>
        <translation>&amp;Format de durée...</translation>
    </message>
    <message>
        <source>&amp;Create Reports...</source>
        <translation>&amp;Créer des rapports...</translation>
    </message>
    <message>
        <source>Punch &amp;In Earlier...</source>
        <translation>Pointer l'&amp;entrée plus tôt...</translation>
    </message>
    <message>
        <source>Punch &amp;Out Earlier...</source>
        <translation>Pointer la &amp;sortie plus tôt...</translation>
    </message>
    <message>
        <source>&amp;Punch Out On Exit</source>
        <translation>Pointer la sortie en &amp;quittant</translation>
    </message>
    <message>
        <source>&amp;Warn If Active On Startup</source>
        <translation>&amp;Avertir si actif au démarrage</translation>
    </message>
    <message>
        <source>E&amp;nable Application Punch In/Out</source>
        <translation>Activer le &amp;pointage par application</translation>
    </message>
    <message>
        <source>Icon Always On &amp;Top</source>
        <translation>Icône toujours au premier p&amp;lan</translation>
    </message>
    <message>
        <source>&amp;Application Setup...</source>
        <translation>&amp;Configuration des applications...</translation>
    </message>
    <message>
        <source>Awa&amp;y Detection...</source>
        <translation>Détection d'a&amp;bsence...</translation>
    </message>
    <message>
        <source>&amp;Edit Database...</source>
        <translation>&amp;Modifier la base de données...</translation>
    </message>
    <message>
        <source>Edit &amp;Sessions...</source>
        <translation>M&amp;odifier les sessions...</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;Search for Help On...</source>
        <translation>&amp;Rechercher dans l'aide...</translation>
    </message>
    <message>
        <source>&amp;About Chronotallyware...</source>
        <translation>À &amp;propos de Chronotallyware...</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Enter comment for this session:</source>
        <translation>Saisissez un commentaire pour cette session :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Application Setup</source>
        <translation>Configuration des applications</translation>
    </message>
    <message>
        <source>&amp;Event</source>
        <translation>É&amp;vénement</translation>
    </message>
    <message>
        <source>Application &amp;Title</source>
        <translation>&amp;Titre de fenêtre</translation>
    </message>
    <message>
        <source>A&amp;ction</source>
        <translation>A&amp;ction</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>&amp;Projet</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>App&amp;lication Title</source>
        <translation>Titre de l'app&amp;lication</translation>
    </message>
    <message>
        <source>&amp;Select:</source>
        <translation>&amp;Sélection :</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Commentaire :</translation>
    </message>
    <message>
        <source>Punch Out Earlier</source>
        <translation>Pointer la sortie plus tôt</translation>
    </message>
    <message>
        <source>Current Project:</source>
        <translation>Projet en cours :</translation>
    </message>
    <message>
        <source>Punched In At:</source>
        <translation>Entrée pointée à :</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch Out:</source>
        <translation>Veuillez saisir l'heure de sortie :</translation>
    </message>
    <message>
        <source>&amp;Date:</source>
        <translation>&amp;Date :</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Heure :</translation>
    </message>
    <message>
        <source>Chronotallyware - Active Project!</source>
        <translation>Chronotallyware - Projet actif !</translation>
    </message>
    <message>
        <source>The following project is currently active:</source>
        <translation>Le projet suivant est actuellement actif :</translation>
    </message>
    <message>
        <source>(no project)</source>
        <translation>(aucun projet)</translation>
    </message>
    <message>
        <source>Punched In:</source>
        <translation>Entrée pointée :</translation>
    </message>
    <message>
        <source>Enter Selection:</source>
        <translation>Votre choix :</translation>
    </message>
    <message>
        <source>&amp;Remain Punched In</source>
        <translation>&amp;Rester pointé</translation>
    </message>
    <message>
        <source>&amp;Punch Out Now</source>
        <translation>Pointer la sortie &amp;maintenant</translation>
    </message>
    <message>
        <source>&amp;Specify Earlier Time to Punch Out:</source>
        <translation>&amp;Indiquer une heure de sortie antérieure :</translation>
    </message>
    <message>
        <source>Punch In Earlier</source>
        <translation>Pointer l'entrée plus tôt</translation>
    </message>
    <message>
        <source>Previous Project:</source>
        <translation>Projet précédent :</translation>
    </message>
    <message>
        <source>Punched Out At:</source>
        <translation>Sortie pointée à :</translation>
    </message>
    <message>
        <source>&amp;New Project Name:</source>
        <translation>&amp;Nom du nouveau projet :</translation>
    </message>
    <message>
        <source>Please Enter Time To Punch In:</source>
        <translation>Veuillez saisir l'heure d'entrée :</translation>
    </message>
    <message>
        <source>About Chronotallyware</source>
        <translation>À propos de Chronotallyware</translation>
    </message>
    <message>
        <source>&amp;Select project:</source>
        <translation>&amp;Choisir le projet :</translation>
    </message>
    <message>
        <source>Version 1.2</source>
        <translation>Version 1.2</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Base de données :</translation>
    </message>
    <message>
        <source>(no DB loaded)</source>
        <translation>(aucune base chargée)</translation>
    </message>
    <message>
        <source>Database contains information from</source>
        <translation>La base contient des données du</translation>
    </message>
    <message>
        <source>(no dates in database)</source>
        <translation>(aucune date dans la base)</translation>
    </message>
    <message>
        <source>Delete data &amp;from </source>
        <translation>Supprimer les données &amp;du </translation>
    </message>
    <message>
        <source>Delete data &amp;up to and including</source>
        <translation>Supprimer les données &amp;jusqu'au (inclus)</translation>
    </message>
    <message>
        <source>Delete &amp;last record in database (both in and out):</source>
        <translation>Supprimer le dernier &amp;enregistrement (entrée et sortie) :</translation>
    </message>
    <message>
        <source>to</source>
        <translation>au</translation>
    </message>
    <message>
        <source>(no records)</source>
        <translation>(aucun enregistrement)</translation>
    </message>
    <message>
        <source>&amp;Store deleted data in</source>
        <translation>&amp;Conserver les données supprimées dans</translation>
    </message>
    <message>
        <source>Edit Database</source>
        <translation>Modifier la base de données</translation>
    </message>
    <message>
        <source>Target Hours</source>
        <translation>Heures cibles</translation>
    </message>
    <message>
        <source>Hours as H:MM (8:00), 0 for a free day; an empty day follows the daily target.</source>
        <translation>Heures au format H:MM (8:00), 0 pour un jour libre ; un jour vide suit la cible quotidienne.</translation>
    </message>
    <message>
        <source>&amp;Daily target:</source>
        <translation>Cible &amp;quotidienne :</translation>
    </message>
    <message>
        <source>&amp;Weekly target:</source>
        <translation>Cible &amp;hebdomadaire :</translation>
    </message>
    <message>
        <source>Create Report</source>
        <translation>Créer un rapport</translation>
    </message>
    <message>
        <source>Report Type:</source>
        <translation>Type de rapport :</translation>
    </message>
    <message>
        <source>&amp;Overall Summary by Project</source>
        <translation>Synthèse &amp;globale par projet</translation>
    </message>
    <message>
        <source>&amp;Daily Summary by Project</source>
        <translation>Synthèse &amp;quotidienne par projet</translation>
    </message>
    <message>
        <source>Detailed &amp;Report</source>
        <translation>Rapport &amp;détaillé</translation>
    </message>
    <message>
        <source>&amp;Week Timesheet</source>
        <translation>&amp;Feuille hebdomadaire</translation>
    </message>
    <message>
        <source>&amp;Balance against Targets</source>
        <translation>&amp;Bilan par rapport aux cibles</translation>
    </message>
    <message>
        <source>Report Format:</source>
        <translation>Format du rapport :</translation>
    </message>
    <message>
        <source>Formatted &amp;Text</source>
        <translation>&amp;Texte mis en forme</translation>
    </message>
    <message>
        <source>&amp;CSV</source>
        <translation>&amp;CSV</translation>
    </message>
    <message>
        <source>&amp;HTML with Charts</source>
        <translation>&amp;HTML avec graphiques</translation>
    </message>
    <message>
        <source>Ro&amp;unding:</source>
        <translation>&amp;Arrondi :</translation>
    </message>
    <message>
        <source>Rounding &amp;mode:</source>
        <translation>&amp;Mode d'arrondi :</translation>
    </message>
    <message>
        <source>Tar&amp;gets...</source>
        <translation>C&amp;ibles...</translation>
    </message>
    <message>
        <source>Report Dates:</source>
        <translation>Période du rapport :</translation>
    </message>
    <message>
        <source>&amp;Starting Date:</source>
        <translation>Date de déb&amp;ut :</translation>
    </message>
    <message>
        <source>&amp;Ending Date:</source>
        <translation>Date de fi&amp;n :</translation>
    </message>
    <message>
        <source>Report &amp;Filename:</source>
        <translation>Fichie&amp;r du rapport :</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>&amp;View in Editor</source>
        <translation>&amp;Voir dans l'éditeur</translation>
    </message>
    <message>
        <source>Report Time Format</source>
        <translation>Format de durée des rapports</translation>
    </message>
    <message>
        <source>Please select the time format to be used for reporting time durations:</source>
        <translation>Veuillez choisir le format des durées dans les rapports :</translation>
    </message>
    <message>
        <source>&amp;HH:MM:SS (ie. 1:30:00)</source>
        <translation>&amp;HH:MM:SS (p. ex. 1:30:00)</translation>
    </message>
    <message>
        <source>&amp;Decimal (ie. 1.50)</source>
        <translation>&amp;Décimal (p. ex. 1.50)</translation>
    </message>
    <message>
        <source>Select Editor</source>
        <translation>Choisir l'éditeur</translation>
    </message>
    <message>
        <source>Select an editor to view your report files:</source>
        <translation>Choisissez un éditeur pour afficher vos rapports :</translation>
    </message>
    <message>
        <source>Away</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Garder</translation>
    </message>
    <message>
        <source>Punch &amp;Out</source>
        <translation>Pointer la &amp;sortie</translation>
    </message>
    <message>
        <source>Punch Out and &amp;In Again</source>
        <translation>Pointer la sortie puis l'&amp;entrée</translation>
    </message>
    <message>
        <source>Away Detection</source>
        <translation>Détection d'absence</translation>
    </message>
    <message>
        <source>&amp;Detect when I am away</source>
        <translation>&amp;Détecter mon absence</translation>
    </message>
    <message>
        <source>&amp;away after</source>
        <translation>&amp;absent après</translation>
    </message>
    <message>
        <source>minutes without keyboard or mouse</source>
        <translation>minutes sans clavier ni souris</translation>
    </message>
    <message>
        <source>a &amp;locked screen counts as away</source>
        <translation>un écran &amp;verrouillé compte comme absence</translation>
    </message>
    <message>
        <source>a &amp;suspended machine counts as away</source>
        <translation>une machine &amp;suspendue compte comme absence</translation>
    </message>
    <message>
        <source>&amp;remind me when punched in longer than</source>
        <translation>me &amp;rappeler si pointé depuis plus de</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>heures</translation>
    </message>
    <message>
        <source>Chronotallyware Warning</source>
        <translation>Avertissement de Chronotallyware</translation>
    </message>
    <message>
        <source>Chronotallyware File Status</source>
        <translation>État des fichiers de Chronotallyware</translation>
    </message>
    <message>
        <source>File error</source>
        <translation>Erreur de fichier</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Do not execute hrmain directly.  To run Chronotallyware,
run hrlog.</source>
        <translation>N'exécutez pas hrmain directement. Pour lancer Chronotallyware,
exécutez hrlog.</translation>
    </message>
    <message>
        <source>Warning: External command (punch in/out) received but not accepted.</source>
        <translation>Avertissement : commande externe (pointage) reçue mais refusée.</translation>
    </message>
    <message>
        <source>Cannot punch into previous project.</source>
        <translation>Impossible de pointer l'entrée dans le projet précédent.</translation>
    </message>
    <message>
        <source>Not currently punched into any project!</source>
        <translation>Aucune entrée pointée dans un projet !</translation>
    </message>
    <message>
        <source>Cannot Load Database.</source>
        <translation>Impossible de charger la base de données.</translation>
    </message>
    <message>
        <source>Abandon Changes?</source>
        <translation>Abandonner les modifications ?</translation>
    </message>
    <message>
        <source>Enter the hours as H:MM, such as 8:00.</source>
        <translation>Saisissez les heures au format H:MM, par exemple 8:00.</translation>
    </message>
    <message>
        <source>no project selected</source>
        <translation>aucun projet choisi</translation>
    </message>
    <message>
        <source>%1 active</source>
        <translation>%1 actif</translation>
    </message>
    <message>
        <source>Chronotallyware Help</source>
        <translation>Aide de Chronotallyware</translation>
    </message>
    <message>
        <source>Words to look for</source>
        <translation>Mots à rechercher</translation>
    </message>
    <message>
        <source>The help book is not installed.</source>
        <translation>Le manuel d'aide n'est pas installé.</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Rechercher :</translation>
    </message>
    <message>
        <source>&amp;Contents:</source>
        <translation>&amp;Sommaire :</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Sommaire</translation>
    </message>
    <message>
        <source>Windows seen: %1</source>
        <translation>Fenêtres vues : %1</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes of the database could not be read.</source>
        <translation>
            <numerusform>%n octet de la base de données n'a pas pu être lu.</numerusform>
            <numerusform>%n octets de la base de données n'ont pas pu être lus.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n bytes of the database could not be read; a copy is kept as %1</source>
        <translation>
            <numerusform>%n octet de la base de données n'a pas pu être lu ; une copie est gardée sous %1</numerusform>
            <numerusform>%n octets de la base de données n'ont pas pu être lus ; une copie est gardée sous %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Away from %1 to %2 (%3) while punched in to %4</source>
        <translation>Absent de %1 à %2 (%3), entrée pointée dans %4</translation>
    </message>
    <message>
        <source>Punch &amp;Out at %1</source>
        <translation>Pointer la &amp;sortie à %1</translation>
    </message>
    <message>
        <source>Idle: %1; lock: %2; sleep: %3</source>
        <translation>Inactivité : %1 ; verrouillage : %2 ; veille : %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>none (%1)</source>
        <translation>aucune (%1)</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>désactivée</translation>
    </message>
    <message>
        <source>no screensaver or logind on the buses</source>
        <translation>ni économiseur d'écran ni logind sur les bus</translation>
    </message>
    <message>
        <source>no logind on the system bus</source>
        <translation>pas de logind sur le bus système</translation>
    </message>
    <message>
        <source>no X display</source>
        <translation>pas d'affichage X</translation>
    </message>
    <message>
        <source>no X screen</source>
        <translation>pas d'écran X</translation>
    </message>
    <message>
        <source>the X server has no screensaver extension</source>
        <translation>le serveur X n'a pas d'extension d'économiseur d'écran</translation>
    </message>
    <message>
        <source>no Wayland display</source>
        <translation>pas d'affichage Wayland</translation>
    </message>
    <message>
        <source>the Wayland connection failed</source>
        <translation>la connexion Wayland a échoué</translation>
    </message>
    <message>
        <source>the compositor offers no idle protocol</source>
        <translation>le compositeur n'offre pas de protocole d'inactivité</translation>
    </message>
    <message numerus="yes">
        <source>Punched in to %1 for more than %n hours.</source>
        <translation>
            <numerusform>Entrée pointée dans %1 depuis plus de %n heure.</numerusform>
            <numerusform>Entrée pointée dans %1 depuis plus de %n heures.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Over %n hours on %1</source>
        <translation>
            <numerusform>Plus de %n heure sur %1</numerusform>
            <numerusform>Plus de %n heures sur %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Today %1 of %2 · week %3</source>
        <translation>Aujourd'hui %1 sur %2 · semaine %3</translation>
    </message>
    <message>
        <source>Today %1 · week %2</source>
        <translation>Aujourd'hui %1 · semaine %2</translation>
    </message>
    <message>
        <source>all applications (%1)</source>
        <translation>toutes les applications (%1)</translation>
    </message>
    <message>
        <source>none: application punching is off</source>
        <translation>aucune : le pointage par application est désactivé</translation>
    </message>
    <message>
        <source>none: the watch cannot run</source>
        <translation>aucune : la surveillance ne peut pas fonctionner</translation>
    </message>
    <message>
        <source>none: the connection to the X display was lost</source>
        <translation>aucune : la connexion à l'affichage X est perdue</translation>
    </message>
    <message>
        <source>none: no X display answers</source>
        <translation>aucune : aucun affichage X ne répond</translation>
    </message>
    <message>
        <source>none: the connection to the compositor was lost</source>
        <translation>aucune : la connexion au compositeur est perdue</translation>
    </message>
    <message>
        <source>none: the session bus connection was lost</source>
        <translation>aucune : la connexion au bus de session est perdue</translation>
    </message>
    <message>
        <source>none: GNOME Shell is not running</source>
        <translation>aucune : GNOME Shell ne tourne pas</translation>
    </message>
    <message>
        <source>none: GNOME Shell has not answered yet</source>
        <translation>aucune : GNOME Shell n'a pas encore répondu</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension failed in GNOME Shell (log in again)</source>
        <translation>aucune : l'extension Chronotallyware a échoué dans GNOME Shell (reconnectez-vous)</translation>
    </message>
    <message>
        <source>none: KWin is not running</source>
        <translation>aucune : KWin ne tourne pas</translation>
    </message>
    <message>
        <source>none: KWin has not run the Chronotallyware script</source>
        <translation>aucune : KWin n'a pas exécuté le script Chronotallyware</translation>
    </message>
    <message>
        <source>Current Project: %1</source>
        <translation>Projet en cours : %1</translation>
    </message>
    <message>
        <source>Punched In At: %1</source>
        <translation>Entrée pointée à : %1</translation>
    </message>
    <message>
        <source>Punched In At: (N/A)</source>
        <translation>Entrée pointée à : (s. o.)</translation>
    </message>
    <message>
        <source>Previous Project: %1</source>
        <translation>Projet précédent : %1</translation>
    </message>
    <message>
        <source>Previous Project: (none)</source>
        <translation>Projet précédent : (aucun)</translation>
    </message>
    <message>
        <source>Punched Out At: %1</source>
        <translation>Sortie pointée à : %1</translation>
    </message>
    <message>
        <source>Punched Out At: (N/A)</source>
        <translation>Sortie pointée à : (s. o.)</translation>
    </message>
    <message>
        <source>Punched In: %1</source>
        <translation>Entrée pointée : %1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 au %2</translation>
    </message>
    <message>
        <source>%1 In -&gt; Out at %2</source>
        <translation>%1 Entrée -&gt; Sortie à %2</translation>
    </message>
    <message>
        <source>Cannot store the deleted data in %1.
Nothing was deleted. Untick "Store deleted data in" to delete without keeping the data.</source>
        <translation>Impossible de conserver les données supprimées dans %1.
Rien n'a été supprimé. Décochez « Conserver les données supprimées dans » pour supprimer sans garder les données.</translation>
    </message>
    <message>
        <source>Part of the database could not be read and is not in the rewritten file.
The file as it was is kept as %1.</source>
        <translation>Une partie de la base de données n'a pas pu être lue et manque dans le fichier réécrit.
Le fichier tel qu'il était est gardé sous %1.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read; nothing will be saved to it</source>
        <translation>Le fichier de réglages %1 ne peut pas être lu ; rien n'y sera enregistré</translation>
    </message>
    <message>
        <source>Current Database file: %1

Current Project List: %2</source>
        <translation>Fichier de base de données actuel : %1

Liste de projets actuelle : %2</translation>
    </message>
    <message>
        <source>Cannot write the settings file %1.</source>
        <translation>Impossible d'écrire le fichier de réglages %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>up</source>
        <translation>vers le haut</translation>
    </message>
    <message>
        <source>down</source>
        <translation>vers le bas</translation>
    </message>
    <message>
        <source>nearest</source>
        <translation>au plus proche</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>Choose a session first.</source>
        <translation>Choisissez d'abord une session.</translation>
    </message>
    <message>
        <source>The database changed while the change was shown; nothing was written. Look at the sessions again.</source>
        <translation>La base de données a changé pendant que la modification était affichée ; rien n'a été écrit. Regardez à nouveau les sessions.</translation>
    </message>
    <message>
        <source>A session needs a project.</source>
        <translation>Une session a besoin d'un projet.</translation>
    </message>
    <message>
        <source>Invalid Date</source>
        <translation>Date non valide</translation>
    </message>
    <message>
        <source>Invalid Time</source>
        <translation>Heure non valide</translation>
    </message>
    <message>
        <source>Invalid Date.</source>
        <translation>Date non valide.</translation>
    </message>
    <message>
        <source>Invalid Time.</source>
        <translation>Heure non valide.</translation>
    </message>
    <message>
        <source>Invalid Start Date</source>
        <translation>Date de début non valide</translation>
    </message>
    <message>
        <source>Invalid End Date</source>
        <translation>Date de fin non valide</translation>
    </message>
    <message>
        <source>Punch out time cannot be before punch in time!</source>
        <translation>L'heure de sortie ne peut pas précéder l'heure d'entrée !</translation>
    </message>
    <message>
        <source>Cannot set punch out time after current time!</source>
        <translation>L'heure de sortie ne peut pas suivre l'heure actuelle !</translation>
    </message>
    <message>
        <source>Punch in time cannot be before previous punch in/out time!</source>
        <translation>L'heure d'entrée ne peut pas précéder le pointage précédent !</translation>
    </message>
    <message>
        <source>Cannot set punch in time after current time!</source>
        <translation>L'heure d'entrée ne peut pas suivre l'heure actuelle !</translation>
    </message>
    <message>
        <source>You must specify a project name.</source>
        <translation>Vous devez indiquer un nom de projet.</translation>
    </message>
    <message>
        <source>Database is empty.</source>
        <translation>La base de données est vide.</translation>
    </message>
    <message>
        <source>Error storing data.</source>
        <translation>Erreur à l'enregistrement des données.</translation>
    </message>
    <message>
        <source>Error opening database file.</source>
        <translation>Erreur à l'ouverture du fichier de base de données.</translation>
    </message>
    <message>
        <source>The clock reads earlier than the punch in; the punch out is stored at the time of the punch in.</source>
        <translation>L'horloge indique une heure antérieure à l'entrée ; la sortie est enregistrée à l'heure de l'entrée.</translation>
    </message>
    <message>
        <source>Cannot load project file.</source>
        <translation>Impossible de charger le fichier de projets.</translation>
    </message>
    <message>
        <source>Cannot save project file.</source>
        <translation>Impossible d'enregistrer le fichier de projets.</translation>
    </message>
    <message>
        <source>You must specify a report file name.</source>
        <translation>Vous devez indiquer un nom de fichier pour le rapport.</translation>
    </message>
    <message>
        <source>Error creating file.</source>
        <translation>Erreur à la création du fichier.</translation>
    </message>
    <message>
        <source>Error reading database file.</source>
        <translation>Erreur à la lecture du fichier de base de données.</translation>
    </message>
    <message>
        <source>Error writing report file.</source>
        <translation>Erreur à l'écriture du fichier du rapport.</translation>
    </message>
    <message>
        <source>Could not load report into editor</source>
        <translation>Impossible d'ouvrir le rapport dans l'éditeur</translation>
    </message>
    <message>
        <source>Please enter the minutes as a whole number from 1 to 1440.</source>
        <translation>Veuillez saisir les minutes sous forme de nombre entier de 1 à 1440.</translation>
    </message>
    <message>
        <source>Please enter the hours as a whole number from 0 to 24.</source>
        <translation>Veuillez saisir les heures sous forme de nombre entier de 0 à 24.</translation>
    </message>
    <message>
        <source>Report File</source>
        <translation>Fichier du rapport</translation>
    </message>
    <message>
        <source>Report Editor</source>
        <translation>Éditeur des rapports</translation>
    </message>
    <message>
        <source>New Project List</source>
        <translation>Nouvelle liste de projets</translation>
    </message>
    <message>
        <source>Open Project List</source>
        <translation>Ouvrir une liste de projets</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Nouvelle base de données</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Ouvrir une base de données</translation>
    </message>
    <message>
        <source>Project List Files (*.HRP)</source>
        <translation>Listes de projets (*.HRP)</translation>
    </message>
    <message>
        <source>Database Files (*.HRD)</source>
        <translation>Fichiers de base de données (*.HRD)</translation>
    </message>
    <message>
        <source>Report Files (*.txt;*.csv)</source>
        <translation>Fichiers de rapport (*.txt;*.csv)</translation>
    </message>
    <message>
        <source>Executable Files (*.EXE)</source>
        <translation>Fichiers exécutables (*.EXE)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>aujourd'hui %1</translation>
    </message>
    <message>
        <source>since %1 · %2</source>
        <translation>depuis %1 · %2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrage</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermeture</translation>
    </message>
    <message>
        <source>Punch In</source>
        <translation>Pointer l'entrée</translation>
    </message>
    <message>
        <source>Punch Out</source>
        <translation>Pointer la sortie</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>Nom de l'application</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projets</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>X11 applications only (%1)</source>
        <translation>applications X11 seulement (%1)</translation>
    </message>
    <message>
        <source>none: enable the Chronotallyware extension (gnome-extensions enable %1)</source>
        <translation>aucune : activez l'extension Chronotallyware (gnome-extensions enable %1)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension was installed after GNOME Shell started (log in again, then run gnome-extensions enable %1)</source>
        <translation>aucune : l'extension Chronotallyware a été installée après le démarrage de GNOME Shell (reconnectez-vous, puis lancez gnome-extensions enable %1)</translation>
    </message>
    <message>
        <source>none: the Chronotallyware extension %1 is not installed (install the chronotallyware package, then log in again)</source>
        <translation>aucune : l'extension Chronotallyware %1 n'est pas installée (installez le paquet chronotallyware, puis reconnectez-vous)</translation>
    </message>
    <message>
        <source>none: the installed Chronotallyware extension is not made for GNOME Shell %1 (install a newer chronotallyware package)</source>
        <translation>aucune : l'extension Chronotallyware installée n'est pas faite pour GNOME Shell %1 (installez un paquet chronotallyware plus récent)</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionsWindow</name>
    <message>
        <source>Sessions</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>Pre&amp;vious week</source>
        <translation>Semaine &amp;précédente</translation>
    </message>
    <message>
        <source>T&amp;his week</source>
        <translation>&amp;Cette semaine</translation>
    </message>
    <message>
        <source>&amp;Next week</source>
        <translation>Semaine &amp;suivante</translation>
    </message>
    <message>
        <source>Week of</source>
        <translation>Semaine du</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Sessions of the day</source>
        <translation>Sessions du jour</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Ajouter...</translation>
    </message>
    <message>
        <source>&amp;Change...</source>
        <translation>&amp;Modifier...</translation>
    </message>
    <message>
        <source>S&amp;plit...</source>
        <translation>&amp;Diviser...</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Joindre</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Ann&amp;uler</translation>
    </message>
    <message>
        <source>R&amp;edo</source>
        <translation>Réta&amp;blir</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>Ann&amp;uler : %1</translation>
    </message>
    <message>
        <source>R&amp;edo %1</source>
        <translation>Réta&amp;blir : %1</translation>
    </message>
    <message>
        <source>Week total: %1</source>
        <translation>Total de la semaine : %1</translation>
    </message>
    <message>
        <source>Fill &amp;gap...</source>
        <translation>Combler un &amp;trou...</translation>
    </message>
</context>
<context>
    <name>hr::editing::SessionDialog</name>
    <message>
        <source>Add Session</source>
        <translation>Ajouter une session</translation>
    </message>
    <message>
        <source>Change Session</source>
        <translation>Modifier la session</translation>
    </message>
    <message>
        <source>Split Session</source>
        <translation>Diviser la session</translation>
    </message>
    <message>
        <source>Split &amp;at:</source>
        <translation>Diviser &amp;à :</translation>
    </message>
    <message>
        <source>Later part's &amp;project:</source>
        <translation>&amp;Projet de la partie suivante :</translation>
    </message>
    <message>
        <source>&amp;Project:</source>
        <translation>&amp;Projet :</translation>
    </message>
    <message>
        <source>&amp;Start:</source>
        <translation>&amp;Début :</translation>
    </message>
    <message>
        <source>&amp;End:</source>
        <translation>&amp;Fin :</translation>
    </message>
    <message>
        <source>C&amp;omment:</source>
        <translation>&amp;Commentaire :</translation>
    </message>
    <message>
        <source>Fill Gap</source>
        <translation>Combler un trou</translation>
    </message>
</context>
<context>
    <name>hr::editing::WeekStrip</name>
    <message>
        <source>Week</source>
        <translation>Semaine</translation>
    </message>
    <message>
        <source>%1 %2 to %3</source>
        <translation>%1 %2 à %3</translation>
    </message>
    <message>
        <source>now</source>
        <translation>maintenant</translation>
    </message>
    <message>
        <source>no sessions</source>
        <translation>aucune session</translation>
    </message>
</context>
</TS>
