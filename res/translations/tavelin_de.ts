<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Announcer</name>
    <message>
        <source>No magnifier is connected.</source>
        <translation>Es ist keine Lupe angeschlossen.</translation>
    </message>
    <message>
        <source>This magnifier model does not allow this setting.</source>
        <translation>Dieses Lupenmodell erlaubt diese Einstellung nicht.</translation>
    </message>
    <message>
        <source>The magnifier did not accept this setting.</source>
        <translation>Die Lupe hat diese Einstellung nicht angenommen.</translation>
    </message>
</context>
<context>
    <name>CAMCap</name>
    <message>
        <source>Cannot instantiate graph builder</source>
        <translation>Der Graph-Builder kann nicht erzeugt werden</translation>
    </message>
    <message>
        <source>Cannot instantiate filtergraph</source>
        <translation>Der Filtergraph kann nicht erzeugt werden</translation>
    </message>
    <message>
        <source>Cannot give graph to builder</source>
        <translation>Der Graph kann nicht an den Builder übergeben werden</translation>
    </message>
    <message>
        <source>Error %x: Cannot add vidcap to filtergraph</source>
        <translation>Fehler %x: Die Videoaufnahme kann nicht zum Filtergraphen hinzugefügt werden</translation>
    </message>
    <message>
        <source>Error %x: Cannot find VCapture:IAMStreamConfig</source>
        <translation>Fehler %x: VCapture:IAMStreamConfig nicht gefunden</translation>
    </message>
    <message>
        <source>Error %x: Cannot add audio capture filter to filtergraph</source>
        <translation>Fehler %x: Der Audioaufnahmefilter kann nicht zum Filtergraphen hinzugefügt werden</translation>
    </message>
    <message>
        <source>Cannot find ACapture:IAMStreamConfig</source>
        <translation>ACapture:IAMStreamConfig nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot render closed captioning</source>
        <translation>Untertitel können nicht dargestellt werden</translation>
    </message>
    <message>
        <source>This graph cannot preview properly</source>
        <translation>Dieser Graph kann keine richtige Vorschau zeigen</translation>
    </message>
    <message>
        <source>%x: Cannot set frame rate for preview</source>
        <translation>%x: Die Bildrate für die Vorschau kann nicht eingestellt werden</translation>
    </message>
    <message>
        <source>Error %x: Cannot run preview graph</source>
        <translation>Fehler %x: Der Vorschaugraph kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Error %x: Cannot stop preview graph</source>
        <translation>Fehler %x: Der Vorschaugraph kann nicht angehalten werden</translation>
    </message>
    <message>
        <source>Error Creating Device Enumerator</source>
        <translation>Fehler beim Erzeugen der Geräteaufzählung</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Licence: proprietary. The owners of the magnifier may install and use this program with it.</source>
        <translation>Lizenz: proprietär. Wer die Lupe besitzt, darf dieses Programm mit ihr installieren und nutzen.</translation>
    </message>
</context>
<context>
    <name>ColourModes</name>
    <message>
        <source>Natural colours</source>
        <translation>Natürliche Farben</translation>
    </message>
    <message>
        <source>Black on white</source>
        <translation>Schwarz auf Weiß</translation>
    </message>
    <message>
        <source>White on black</source>
        <translation>Weiß auf Schwarz</translation>
    </message>
    <message>
        <source>Yellow on black</source>
        <translation>Gelb auf Schwarz</translation>
    </message>
    <message>
        <source>Black on yellow</source>
        <translation>Schwarz auf Gelb</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Viewer for the USB video magnifier.</source>
        <translation>Betrachter für die USB-Videolupe.</translation>
    </message>
    <message>
        <source>Use simulated devices instead of real ones.</source>
        <translation>Simulierte statt echter Geräte verwenden.</translation>
    </message>
    <message>
        <source>With --simulate: start with no magnifier attached.</source>
        <translation>Mit --simulate: ohne angeschlossene Lupe starten.</translation>
    </message>
    <message>
        <source>With --simulate: UNIX socket of the simulator&apos;s control channel.</source>
        <translation>Mit --simulate: UNIX-Socket des Steuerkanals des Simulators.</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PFAD</translation>
    </message>
    <message>
        <source>Print every capture device, with the magnifier&apos;s settings and formats, and end.</source>
        <translation>Alle Aufnahmegeräte mit den Einstellungen und Formaten der Lupe ausgeben und beenden.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>%1 needs %2.</source>
        <translation>%1 erfordert %2.</translation>
    </message>
    <message>
        <source>%1 cannot be used with %2.</source>
        <translation>%1 kann nicht zusammen mit %2 verwendet werden.</translation>
    </message>
    <message>
        <source>Try &apos;tavelin --help&apos; for more information.</source>
        <translation>„tavelin --help“ liefert weitere Informationen.</translation>
    </message>
    <message>
        <source>With --simulate: the simulated magnifier is the model of this number (0: the first).</source>
        <translation>Mit --simulate: die simulierte Lupe ist das Modell mit dieser Nummer (0: das erste).</translation>
    </message>
    <message>
        <source>NUMBER</source>
        <translation>NUMMER</translation>
    </message>
    <message>
        <source>%1 takes a model&apos;s number from 0 to %2.</source>
        <translation>%1 erwartet eine Modellnummer von 0 bis %2.</translation>
    </message>
    <message>
        <source>Print the magnifier models the viewer knows, as one line of JSON, and end.</source>
        <translation>Die Lupenmodelle, die der Betrachter kennt, als eine Zeile JSON ausgeben und beenden.</translation>
    </message>
</context>
<context>
    <name>CommandToolbar</name>
    <message>
        <source>, natural colours</source>
        <translation>, natürliche Farben</translation>
    </message>
    <message>
        <source>Natural</source>
        <translation>Natürlich</translation>
    </message>
    <message>
        <source>, black on white</source>
        <translation>, schwarz auf weiß</translation>
    </message>
    <message>
        <source>Black
on white</source>
        <translation>Schwarz
auf weiß</translation>
    </message>
    <message>
        <source>, white on black</source>
        <translation>, weiß auf schwarz</translation>
    </message>
    <message>
        <source>White
on black</source>
        <translation>Weiß
auf schwarz</translation>
    </message>
    <message>
        <source>, yellow on black</source>
        <translation>, gelb auf schwarz</translation>
    </message>
    <message>
        <source>Yellow
on black</source>
        <translation>Gelb
auf schwarz</translation>
    </message>
    <message>
        <source>, black on yellow</source>
        <translation>, schwarz auf gelb</translation>
    </message>
    <message>
        <source>Black
on yellow</source>
        <translation>Schwarz
auf gelb</translation>
    </message>
    <message>
        <source>, right hand</source>
        <translation>, rechte Hand</translation>
    </message>
    <message>
        <source>, left hand</source>
        <translation>, linke Hand</translation>
    </message>
    <message>
        <source>Magnifier controls</source>
        <translation>Bedienelemente der Lupe</translation>
    </message>
    <message>
        <source>Magnification</source>
        <translation>Vergrößerung</translation>
    </message>
    <message>
        <source>Color image</source>
        <translation>Farbbild</translation>
    </message>
    <message>
        <source>Rotate image by 180°</source>
        <translation>Bild um 180° drehen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Changes the magnification. Keys: M or +; Ctrl+Plus and Ctrl+Minus: one step up or down</source>
        <translation>Ändert die Vergrößerung. Tasten: M oder +; Strg+Plus und Strg+Minus: einen Schritt größer oder kleiner</translation>
    </message>
    <message>
        <source>Changes the colour mode. Key: C</source>
        <translation>Ändert den Farbmodus. Taste: C</translation>
    </message>
    <message>
        <source>Turns the picture by 180 degrees, for the other hand. Key: R</source>
        <translation>Dreht das Bild um 180 Grad, für die andere Hand. Taste: R</translation>
    </message>
    <message>
        <source>About Tavelin. Key: F1. Its arrow opens the Help menu with the manual (Shift+F1)</source>
        <translation>Über Tavelin. Taste: F1. Der Pfeil daneben öffnet das Hilfemenü mit dem Handbuch (Umschalt+F1)</translation>
    </message>
    <message>
        <source>Read aloud</source>
        <translation>Vorlesen</translation>
    </message>
    <message>
        <source>Reads the text under the magnifier aloud and shows it in large print. Key: T</source>
        <translation>Liest den Text unter der Lupe vor und zeigt ihn in Großschrift. Taste: T</translation>
    </message>
</context>
<context>
    <name>CpreviewDlg</name>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Full screen off</source>
        <translation>Vollbild aus</translation>
    </message>
</context>
<context>
    <name>DeviceControls</name>
    <message>
        <source>Left hand</source>
        <translation>Linke Hand</translation>
    </message>
    <message>
        <source>Right hand</source>
        <translation>Rechte Hand</translation>
    </message>
</context>
<context>
    <name>FreezeAndSnapshot</name>
    <message>
        <source>Frozen</source>
        <translation>Standbild</translation>
    </message>
    <message>
        <source>There is no live picture to save.</source>
        <translation>Es gibt kein Livebild zum Speichern.</translation>
    </message>
    <message>
        <source>Saved in %1 as %2</source>
        <translation>Gespeichert in %1 als %2</translation>
    </message>
    <message>
        <source>The picture could not be saved: %1</source>
        <translation>Das Bild konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Live picture</source>
        <translation>Livebild</translation>
    </message>
    <message>
        <source>There is no live picture to freeze.</source>
        <translation>Es gibt kein Livebild zum Anhalten.</translation>
    </message>
    <message>
        <source>Picture saved in %1</source>
        <translation>Bild gespeichert in %1</translation>
    </message>
    <message>
        <source>Frozen, zoom %1x</source>
        <translation>Standbild, Zoom %1x</translation>
    </message>
    <message>
        <source>Zoom %1x</source>
        <translation>Zoom %1x</translation>
    </message>
    <message>
        <source>The edge of the picture</source>
        <translation>Der Rand des Bildes</translation>
    </message>
</context>
<context>
    <name>HotPlug</name>
    <message>
        <source>No picture from the magnifier

Check its cable, or unplug it and plug it in again.
The viewer keeps trying by itself.</source>
        <translation>Kein Bild von der Lupe

Prüfen Sie das Kabel, oder ziehen Sie das Gerät ab und stecken Sie es wieder ein.
Tavelin versucht es von selbst weiter.</translation>
    </message>
    <message>
        <source>The picture from the magnifier is back.</source>
        <translation>Das Bild der Lupe ist wieder da.</translation>
    </message>
    <message>
        <source>The magnifier is connected.</source>
        <translation>Die Lupe ist angeschlossen.</translation>
    </message>
    <message>
        <source>The device connection is lost.</source>
        <translation>Die Verbindung zum Gerät ist unterbrochen.</translation>
    </message>
</context>
<context>
    <name>LostConnectionPicture</name>
    <message>
        <source>The device connection is lost</source>
        <translation>Keine Verbindung zum Gerät</translation>
    </message>
    <message>
        <source>Please check and connect</source>
        <translation>Bitte prüfen Sie das Gerät</translation>
    </message>
    <message>
        <source>the device again</source>
        <translation>und schließen Sie es an</translation>
    </message>
</context>
<context>
    <name>PictureArea</name>
    <message>
        <source>Live picture</source>
        <translation>Livebild</translation>
    </message>
    <message>
        <source>The magnifier&apos;s live picture</source>
        <translation>Das Livebild der Lupe</translation>
    </message>
    <message>
        <source>The device connection is lost</source>
        <translation>Die Verbindung zum Gerät ist unterbrochen</translation>
    </message>
    <message>
        <source>The device connection is lost
Please check and connect
the device again</source>
        <translation>Keine Verbindung zum Gerät
Bitte prüfen Sie das Gerät
und schließen Sie es an</translation>
    </message>
    <message>
        <source>Frozen picture</source>
        <translation>Standbild</translation>
    </message>
</context>
<context>
    <name>ReadAloud</name>
    <message>
        <source>Reading stopped</source>
        <translation>Vorlesen beendet</translation>
    </message>
    <message>
        <source>There is no live picture to read.</source>
        <translation>Es gibt kein Livebild zum Vorlesen.</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Wird gelesen...</translation>
    </message>
    <message>
        <source>No text found.</source>
        <translation>Kein Text gefunden.</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Reading on</source>
        <translation>Weiter vorlesen</translation>
    </message>
    <message>
        <source>Sentence %1 of %2</source>
        <translation>Satz %1 von %2</translation>
    </message>
    <message>
        <source>This is the last sentence</source>
        <translation>Das ist der letzte Satz</translation>
    </message>
    <message>
        <source>From the top</source>
        <translation>Von vorn</translation>
    </message>
</context>
<context>
    <name>ReadingView</name>
    <message>
        <source>Black on white</source>
        <translation>Schwarz auf Weiß</translation>
    </message>
    <message>
        <source>White on black</source>
        <translation>Weiß auf Schwarz</translation>
    </message>
    <message>
        <source>Yellow on black</source>
        <translation>Gelb auf Schwarz</translation>
    </message>
    <message>
        <source>Recognised text</source>
        <translation>Erkannter Text</translation>
    </message>
    <message>
        <source>The largest text size: %1 points</source>
        <translation>Die größte Schrift: %1 Punkt</translation>
    </message>
    <message>
        <source>The smallest text size: %1 points</source>
        <translation>Die kleinste Schrift: %1 Punkt</translation>
    </message>
    <message>
        <source>Text size %1 points</source>
        <translation>Schriftgröße %1 Punkt</translation>
    </message>
    <message>
        <source>There is no text to copy.</source>
        <translation>Es gibt keinen Text zum Kopieren.</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>There is no text to save.</source>
        <translation>Es gibt keinen Text zum Speichern.</translation>
    </message>
    <message>
        <source>Text saved in %1 as %2</source>
        <translation>Text in %1 als %2 gespeichert</translation>
    </message>
    <message>
        <source>Text saved in %1</source>
        <translation>Text in %1 gespeichert</translation>
    </message>
    <message>
        <source>The text could not be saved: %1</source>
        <translation>Der Text konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The fastest speech</source>
        <translation>Die schnellste Sprechweise</translation>
    </message>
    <message>
        <source>The slowest speech</source>
        <translation>Die langsamste Sprechweise</translation>
    </message>
    <message>
        <source>Faster: speech rate %1</source>
        <translation>Schneller: Sprechtempo %1</translation>
    </message>
    <message>
        <source>Slower: speech rate %1</source>
        <translation>Langsamer: Sprechtempo %1</translation>
    </message>
</context>
<context>
    <name>Snapshot</name>
    <message>
        <source>there is no picture to save</source>
        <translation>es gibt kein Bild zum Speichern</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the folder %1 may not be written to</source>
        <translation>in den Ordner %1 darf nicht geschrieben werden</translation>
    </message>
    <message>
        <source>too many files in the same second</source>
        <translation>zu viele Dateien in derselben Sekunde</translation>
    </message>
</context>
<context>
    <name>app::text</name>
    <message>
        <source>Tavelin Application</source>
        <translation>Tavelin-Anwendung</translation>
    </message>
    <message>
        <source>About Tavelin</source>
        <translation>Über Tavelin</translation>
    </message>
    <message>
        <source>Internet: %1</source>
        <translation>Internet: %1</translation>
    </message>
    <message>
        <source>Software Version: v%1</source>
        <translation>Softwareversion: v%1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;About Tavelin</source>
        <translation>Ü&amp;ber Tavelin</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Have no help file!!</source>
        <translation>Keine Hilfedatei vorhanden!</translation>
    </message>
    <message>
        <source>Are you sure you want to exit system?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>The manual cannot be shown: no program for PDF files is installed.

Install a PDF viewer, for example the package &quot;evince&quot; or &quot;okular&quot;,
then choose Help, Manual (Shift+F1) again.</source>
        <translation>Das Handbuch kann nicht angezeigt werden: Es ist kein Programm für PDF-Dateien installiert.

Installieren Sie einen PDF-Betrachter, zum Beispiel das Paket &quot;evince&quot; oder &quot;okular&quot;,
und wählen Sie dann erneut Hilfe, Handbuch (Umschalt+F1).</translation>
    </message>
</context>
<context>
    <name>platform::speech::SpeechOutput</name>
    <message>
        <source>Speech stopped: the speech service no longer answers.</source>
        <translation>Sprachausgabe beendet: der Sprachdienst antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>Speech is not available: the speech service cannot be reached.</source>
        <translation>Sprachausgabe nicht verfügbar: der Sprachdienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Speech is not available: the speech service does not answer.</source>
        <translation>Sprachausgabe nicht verfügbar: der Sprachdienst antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>reading::PageReader</name>
    <message>
        <source>Text recognition is not available: the language data for %1 is not installed.</source>
        <translation>Texterkennung nicht verfügbar: die Sprachdaten für %1 sind nicht installiert.</translation>
    </message>
    <message>
        <source>Reading the page took too long. Magnify the text more, or hold a smaller part of the page under the magnifier.</source>
        <translation>Das Lesen der Seite hat zu lange gedauert. Vergrößern Sie den Text stärker oder legen Sie einen kleineren Teil der Seite unter die Lupe.</translation>
    </message>
    <message>
        <source>The text is too small to read. Magnify it more and try again.</source>
        <translation>Der Text ist zu klein zum Lesen. Vergrößern Sie ihn stärker und versuchen Sie es noch einmal.</translation>
    </message>
</context>
</TS>
