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
</context>
</TS>
