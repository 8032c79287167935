<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>À propos d&apos;Ulmasquire</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>Connecter l&apos;imprimante</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Panneau de commande</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>Extrudeur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>Informations sur l&apos;imprimante</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>Réglages de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Choisir un fichier à charger</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Choisir l&apos;emplacement d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Mettre à jour le firmware</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>Vue</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Impression</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ai&amp;de</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nouveau projet</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Charger un fichier...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Exemples</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Vider la liste des fichiers récents</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>Poser une face sur le plateau</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Supports</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>Type d&apos;imprimante</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Vue initiale</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Dessus</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Dessous</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>Afficher le contour du modèle</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>Afficher les surplombs prononcés</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Rubriques d&apos;aide</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>Partage de modèles</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>O&amp;rigine</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>Origine de tous les axes</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>Origine X</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Origine Y</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Origine Z</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vue</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>Extrudeur</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Sur plateau</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>Pouces-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;pouces</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>Extrudeur droit</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>Extrudeur gauche</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>Supports auto</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>Effacer les supports</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>Centrer X</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Centrer Y</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Centrer Z</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>Définir le zéro ici</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>Couleur des LED</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Allumer</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Éteindre</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Régler</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>Enregistrer les réglages</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>Plus d&apos;options &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Durée d&apos;impression estimée</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>Matériau estimé (droite)</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>Matériau estimé (gauche)</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>État de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prête</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Occupée</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>Préchauffage</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>Commandes d&apos;impression</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>Génération des supports...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Chargement du fichier</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Enregistrement du fichier</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>Envoi du G-code...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>Envoi du firmware...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>Découpage du modèle...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>Mode de connexion</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>Choix de l&apos;imprimante</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>Adresse IP (port)</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>Je veux</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>Imprimer après le découpage</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>Moteur de découpage</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Type de matériau</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>Matériau (droite)</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>Matériau (gauche)</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Extrudeur droit</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Extrudeur gauche</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>Radeau</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>Paroi</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>Jupe</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>Supports modifiables</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Hauteur de couche</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>Hauteur de la première couche</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>Nombre de périmètres</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>Remplissage</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>Densité de remplissage</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>Motif de remplissage</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangles</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Hexagones</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>Vitesse d&apos;impression</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>Vitesse des supports</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>Vitesse de déplacement</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plateau</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>Activer le ventilateur</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>Seuil de surplomb</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>Supports extérieurs uniquement</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Nom de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Version du firmware</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>Volume d&apos;impression</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>Nombre d&apos;extrudeurs</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>Déplacement manuel</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>Mode de déplacement</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>Continu</translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation>Vitesse X/Y</translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation>Vitesse Z</translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation>Fins de course</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>Fin de course X max</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Fin de course Y max</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Fin de course Z min</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>Déclenché</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>Non déclenché</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>Ventilateur</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>Moteurs pas à pas</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>Commandes de l&apos;extrudeur</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>Vitesse moteur (tr/min)</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>Durée d&apos;extrusion</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>Commandes du moteur</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>Commandes de température</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>Courbe de température</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>Lorsque l&apos;extrudeur et le plateau doivent chauffer tous les deux, l&apos;extrudeur ne chauffe PAS tant que le plateau n&apos;a pas atteint la température demandée.</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Les auteurs d&apos;Ulmasquire. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Rechercher des mises à jour au démarrage</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>Écart entre extrudeurs</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>Nom de l&apos;imprimante (32 Bytes)</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>Aucun modèle sélectionné. Sélectionnez un modèle pour le modifier.</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Choix du firmware</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Échelle uniforme</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>Double-cliquez sur une face pour la poser sur le plateau.</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;accès au serveur.</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>Voulez-vous abandonner l&apos;impression ?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>L&apos;enregistrement du fichier est en cours. Voulez-vous l&apos;abandonner ?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>Le découpage est en cours. Voulez-vous l&apos;abandonner ?</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>Une tâche d&apos;impression est en cours. Voulez-vous l&apos;abandonner ?</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>Voulez-vous déconnecter l&apos;imprimante ?</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>La génération automatique des supports supprimera les supports actuels. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>La mise à jour du firmware peut interrompre la tâche en cours de l&apos;imprimante. Assurez-vous que l&apos;imprimante est inactive.</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Erreur réseau !</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Échec de la connexion !</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>Une nouvelle version du firmware a été téléchargée. Vous pouvez l&apos;installer maintenant.</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>Le firmware a été envoyé. Redémarrez l&apos;imprimante pour terminer la mise à jour.</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>La langue a été modifiée. Le changement prendra effet au prochain démarrage du logiciel.</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Échec du chargement du fichier</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>L&apos;imprimante est occupée, veuillez patienter...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>Ce modèle contient des erreurs. Voulez-vous le supprimer ?</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Ce modèle est hors du plateau. Voulez-vous le placer sur le plateau ?</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>Des modèles sont hors du plateau. Voulez-vous poursuivre le découpage ?</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>Aucun firmware disponible.</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>Aucune imprimante disponible.</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>Fichier introuvable ou aucune application trouvée pour ouvrir le fichier PDF.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Mémoire insuffisante !</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>Un modèle avec des supports ne peut pas être modifié. Voulez-vous supprimer les supports pour continuer la modification ?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Enregistrer les modifications de ce fichier avant de fermer ?</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>Enregistrer maintenant les supports dans ce fichier ?</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Échec de l&apos;enregistrement du fichier</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>La scène est vide. Chargez un modèle puis cliquez à nouveau sur « Imprimer ».</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;envoi du firmware !</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;envoi du G-code !</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>Une erreur s&apos;est produite lors du découpage !</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>Vous utilisez la dernière version d&apos;Ulmasquire.</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Une nouvelle version d&apos;Ulmasquire est disponible. Voulez-vous la télécharger ?</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>Génération des supports terminée.</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>La tâche précédente est toujours en cours, veuillez patienter...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>La carte TF de l&apos;imprimante est pleine.</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>Une mise à jour du firmware est en cours, veuillez patienter...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Erreur inconnue !</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>L&apos;extrudeur gauche n&apos;est pas pris en charge par ce type d&apos;imprimante.</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Arrière</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>Extrudeur</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Extrudeur droit</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Extrudeur gauche</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plateau</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>Extrudeur: réelle</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>Extrudeur: cible</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>Droite: réelle</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>Droite: cible</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>Gauche: réelle</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>Gauche: cible</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>Plateau: réelle</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>Plateau: cible</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>Basse (plus rapide)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>Haute (plus lente)</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>Très haute</translation>
    </message>
</context>
</TS>
