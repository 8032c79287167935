<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>Über Ulmasquire</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>Drucker verbinden</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Bedienfeld</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>Extruder festlegen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>Druckerinformationen</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Position festlegen</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>Druckereinstellungen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Drehung festlegen</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Größe festlegen</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Datei zum Laden auswählen</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Speicherort für die Datei auswählen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>Ansicht festlegen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Datei laden...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Liste der zuletzt verwendeten Dateien leeren</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>Fläche auf die Plattform</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Stützen</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>Druckertyp</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Startansicht</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Ansicht von oben</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Ansicht von unten</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Ansicht von links</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Ansicht von rechts</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Ansicht von vorn</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Ansicht von hinten</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>Modellumriss anzeigen</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>Steile Überhänge anzeigen</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>Modelle teilen</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>&amp;Referenzfahrt</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>Referenzfahrt aller Achsen</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>Referenzfahrt X</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Referenzfahrt Y</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Referenzfahrt Z</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>Extruder</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Auf die Plattform</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentrieren</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>Zoll-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;Zoll</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>Rechten Extruder verwenden</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>Linken Extruder verwenden</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>Stützen erzeugen</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>Stützen entfernen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>X zentrieren</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Y zentrieren</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Z zentrieren</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>Aktuelle Position als Nullpunkt setzen</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>LED-Farbe</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>Weitere Optionen &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte wiederherstellen</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Geschätzte Druckzeit</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>Geschätztes Material rechts</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>Geschätztes Material links</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>Druckerstatus</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Beschäftigt</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>Vorheizen</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Druckfortschritt</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>Drucksteuerung</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>Stützstrukturen werden erzeugt...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Datei wird geladen</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Datei wird gespeichert</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>G-Code wird gesendet...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>Firmware wird gesendet...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>Modell wird geslict...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>Verbindungsart</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>Drucker auswählen</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IP-Adresse (Port)</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>Ich möchte</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>Nach dem Slicen drucken</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>Slicing-Programm</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Materialart</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>Material rechts</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>Material links</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Rechter Extruder</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Linker Extruder</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>Floß</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>Wand</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>Saum</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>Bearbeitbare Stützen verwenden</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Lagen</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Schichthöhe</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>Höhe der ersten Schicht</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>Anzahl der Wände</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>Füllung</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>Fülldichte</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>Füllmuster</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechtecke</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Sechsecke</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>Druckgeschwindigkeit</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>Stützgeschwindigkeit</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>Verfahrgeschwindigkeit</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plattform</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>Lüfter einschalten</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>Überhangschwelle</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>Nur äußere Stützen</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Druckername</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmwareversion</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>Druckergröße</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>Anzahl der Extruder</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>Verfahrsteuerung</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>Verfahrmodus</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>Fortlaufend verfahren</translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation>X/Y-Geschwindigkeit</translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation>Z-Geschwindigkeit</translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation>Endschalter</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>X-Maximum-Schalter</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Y-Maximum-Schalter</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Z-Minimum-Schalter</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>Ausgelöst</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>Nicht ausgelöst</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>Lüftersteuerung</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>Schrittmotorsteuerung</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>Extrudersteuerung</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>Motordrehzahl (U/min)</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>Extrusionsdauer</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>Motorsteuerung</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>Temperatursteuerung</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>Temperaturverlauf</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>Wenn Extruder und Plattform beide aufheizen müssen, heizt der Extruder erst, wenn die Plattform die eingestellte Temperatur erreicht hat.</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Die Autoren von Ulmasquire. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Nach dem Start nach Updates suchen</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>Extruderabstand</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>Druckername (32 Bytes)</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>Kein Modell ausgewählt. Wählen Sie ein Modell aus, um es zu bearbeiten.</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Firmware auswählen</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Gleichmäßig skalieren</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>Doppelklicken Sie auf eine Fläche, um sie auf die Druckplattform zu legen.</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Beim Zugriff auf den Server ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>Möchten Sie den Druck abbrechen?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>Eine Datei wird gerade gespeichert. Möchten Sie das Speichern abbrechen?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>Das Slicen läuft noch. Möchten Sie es abbrechen?</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>Ein Druckauftrag läuft noch. Möchten Sie ihn abbrechen?</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>Möchten Sie die Verbindung zum Drucker trennen?</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>Automatische Stützen löschen die vorhandenen Stützen. Wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>Das Aktualisieren der Firmware kann den laufenden Auftrag des Druckers unterbrechen. Stellen Sie sicher, dass der Drucker untätig ist.</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Netzwerkfehler!</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Verbindung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>Eine neue Firmwareversion wurde heruntergeladen. Sie können sie jetzt aufspielen.</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>Die Firmware wurde übertragen. Starten Sie den Drucker neu, um die Aktualisierung abzuschließen.</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>Die Sprache wurde geändert; die Änderung wird beim nächsten Programmstart wirksam.</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Datei konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>Der Drucker ist beschäftigt, bitte warten...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>Dieses Modell enthält Fehler. Möchten Sie es löschen?</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Dieses Modell liegt außerhalb der Plattform. Möchten Sie es auf die Plattform legen?</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>Modelle liegen außerhalb der Plattform. Möchten Sie trotzdem slicen?</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>Keine Firmware verfügbar.</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>Kein Drucker verfügbar.</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>Die Datei fehlt, oder es wurde kein Programm zum Öffnen der PDF-Datei gefunden.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Nicht genügend Arbeitsspeicher!</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>Ein Modell mit Stützen kann nicht bearbeitet werden. Möchten Sie die Stützen löschen, um mit der Bearbeitung fortzufahren?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Änderungen an dieser Datei vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>Stützen jetzt in dieser Datei speichern?</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>Die Szene ist leer. Laden Sie ein Modell und klicken Sie erneut auf Drucken.</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>Beim Senden der Firmware ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>Beim Senden des G-Codes ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>Beim Slicen ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>Sie verwenden die neueste Version von Ulmasquire.</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Eine neue Version von Ulmasquire ist verfügbar. Möchten Sie sie herunterladen?</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>Die Stützstrukturen wurden erzeugt.</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>Der letzte Auftrag läuft noch, bitte warten...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>Die TF-Karte des Druckers ist voll.</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>Eine Firmwareaktualisierung läuft, bitte warten...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Unbekannter Fehler!</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>Der linke Extruder wird von diesem Druckertyp nicht unterstützt.</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Deaktivieren</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Rückwärts</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>Extruder</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Rechter Extruder</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Linker Extruder</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plattform</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>Extruder aktuell</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>Extruder Soll</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>Rechts aktuell</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>Rechts Soll</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>Links aktuell</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>Links Soll</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>Plattform aktuell</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>Plattform Soll</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>Niedrig (schneller)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>Hoch (langsamer)</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>Sehr hoch</translation>
    </message>
</context>
</TS>
