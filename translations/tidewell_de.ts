<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AntennaPowerQuestion</name>
    <message>
        <source>Turn on antenna port power?</source>
        <translation>Antennenspeisung einschalten?</translation>
    </message>
    <message>
        <source>Antenna port power puts a DC voltage (about 3.3 V) on the antenna port, to feed an active antenna or amplifier. Equipment not made for it, such as a filter, an attenuator, a passive splitter or another radio, can be damaged.</source>
        <translation>Die Antennenspeisung legt eine Gleichspannung (etwa 3,3 V) an den Antennenanschluss, um eine aktive Antenne oder einen Verstärker zu versorgen. Geräte, die nicht dafür gemacht sind, etwa ein Filter, ein Dämpfungsglied, ein passiver Verteiler oder ein anderes Funkgerät, können beschädigt werden.</translation>
    </message>
    <message>
        <source>Antenna Port Power</source>
        <translation>Antennenspeisung</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>Einschalten</translation>
    </message>
</context>
<context>
    <name>AppCommandLine</name>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>--version takes no other argument, but was given: </source>
        <translation>--version nimmt kein weiteres Argument, erhielt aber: </translation>
    </message>
    <message>
        <source>Tidewell opens one file at a time, but was given: %1</source>
        <translation>Tidewell öffnet eine Datei auf einmal, erhielt aber: %1</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: keine solche Datei</translation>
    </message>
    <message>
        <source>%1: not a file</source>
        <translation>%1: keine Datei</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>&amp;Open Capture…</source>
        <translation>Aufnahme ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Opens a recording in a capture view: its waterfall, bursts, selections and annotations</source>
        <translation>Öffnet eine Aufnahme in einer Aufnahmeansicht: ihr Wasserfall, Bursts, Auswahlen und Anmerkungen</translation>
    </message>
    <message>
        <source>S&amp;urvey the Band…</source>
        <translation>Band &amp;überblicken…</translation>
    </message>
    <message>
        <source>Opens the Survey: the whole band swept with hackrf_sweep, its strongest signals, and Receive Here</source>
        <translation>Öffnet die Bandübersicht: das ganze Band mit hackrf_sweep durchlaufen, seine stärksten Signale und „Hier empfangen“</translation>
    </message>
    <message>
        <source>Sc&amp;hedule Recordings…</source>
        <translation>Aufnahmen &amp;planen…</translation>
    </message>
    <message>
        <source>Recordings that start by themselves at a time, once or every day</source>
        <translation>Aufnahmen, die zu einer Zeit von selbst beginnen, einmal oder täglich</translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation>Konnte nicht öffnen: </translation>
    </message>
    <message>
        <source>A recording or transmit runs in the main window: the radio is in use. Stop it first.</source>
        <translation>Im Hauptfenster läuft eine Aufnahme oder Sendung: das Funkgerät ist belegt. Zuerst anhalten.</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>&amp;Einstellungen…</translation>
    </message>
    <message>
        <source>&amp;About Tidewell</source>
        <translation>Ü&amp;ber Tidewell</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>About Tidewell</source>
        <translation>Über Tidewell</translation>
    </message>
    <message>
        <source>Tidewell </source>
        <translation>Tidewell </translation>
    </message>
    <message>
        <source>

A desktop front end for the HackRF&apos;s hackrf_transfer tool.</source>
        <translation>

Eine Oberfläche für das Werkzeug hackrf_transfer des HackRF.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Lauf</translation>
    </message>
    <message>
        <source>A survey of the band runs in its own window: the radio is in use. Stop the survey first.</source>
        <translation>Im eigenen Fenster läuft eine Bandübersicht: das Funkgerät ist belegt. Zuerst die Bandübersicht beenden.</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>Tidewell</source>
        <translation>Tidewell</translation>
    </message>
</context>
<context>
    <name>BasebandFilterPicker</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
</context>
<context>
    <name>BoardList</name>
    <message>
        <source>No HackRF boards found.</source>
        <translation>Keine HackRF-Geräte gefunden.</translation>
    </message>
    <message>
        <source>firmware %1</source>
        <translation>Firmware %1</translation>
    </message>
</context>
<context>
    <name>BoardSearch</name>
    <message>
        <source>Could not run </source>
        <translation>Konnte nicht ausführen: </translation>
    </message>
    <message>
        <source> did not answer within </source>
        <translation> antwortete nicht innerhalb von </translation>
    </message>
    <message>
        <source> seconds.</source>
        <translation> Sekunden.</translation>
    </message>
    <message>
        <source> printed more than </source>
        <translation> gab mehr als </translation>
    </message>
    <message>
        <source> lines, more than any list of boards, and was stopped.</source>
        <translation> Zeilen aus, mehr als jede Liste von Geräten, und wurde angehalten.</translation>
    </message>
    <message>
        <source>No HackRF boards listed by </source>
        <translation>Keine HackRF-Geräte aufgeführt von </translation>
    </message>
    <message>
        <source> It printed: </source>
        <translation> Es gab aus: </translation>
    </message>
</context>
<context>
    <name>C16Copy</name>
    <message>
        <source>Could not save C16 copy: </source>
        <translation>Konnte keine C16-Kopie speichern: </translation>
    </message>
    <message>
        <source>Could not write SigMF metadata of the C16 copy: </source>
        <translation>Konnte keine SigMF-Metadaten der C16-Kopie schreiben: </translation>
    </message>
    <message>
        <source>Not saving a C16 copy: the capture file already has a .c16 extension.</source>
        <translation>Keine C16-Kopie: die Aufnahmedatei hat schon die Endung .c16.</translation>
    </message>
    <message>
        <source>Not saving a C16 copy: the capture file is empty or missing.</source>
        <translation>Keine C16-Kopie: die Aufnahmedatei ist leer oder fehlt.</translation>
    </message>
    <message>
        <source>Saving 16-bit copy to </source>
        <translation>Speichere 16-Bit-Kopie nach </translation>
    </message>
    <message>
        <source>Stopped saving the C16 copy; nothing was kept of it.</source>
        <translation>Speichern der C16-Kopie angehalten; nichts davon wurde behalten.</translation>
    </message>
    <message>
        <source>Saved </source>
        <translation>Gespeichert: </translation>
    </message>
    <message>
        <source> samples as C16.</source>
        <translation> Abtastwerte als C16.</translation>
    </message>
    <message>
        <source>Could not write SigMF metadata of the C16 copy: the capture&apos;s sample rate is unknown.</source>
        <translation>Konnte die SigMF-Metadaten der C16-Kopie nicht schreiben: die Abtastrate der Aufnahme ist unbekannt.</translation>
    </message>
    <message>
        <source>Wrote SigMF metadata of the C16 copy to </source>
        <translation>SigMF-Metadaten der C16-Kopie geschrieben nach </translation>
    </message>
</context>
<context>
    <name>CaptureCanvas</name>
    <message>
        <source>Band
power</source>
        <translation>Band-
leistung</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>kHz from centre</source>
        <translation>kHz von der Mitte</translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Abtastwerte</translation>
    </message>
    <message>
        <source> samples, </source>
        <translation> Abtastwerte, </translation>
    </message>
    <message>
        <source> kHz from centre</source>
        <translation> kHz von der Mitte</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
    <message>
        <source> UTC</source>
        <translation> UTC</translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>Cycles per sample</source>
        <translation>Zyklen je Abtastwert</translation>
    </message>
    <message>
        <source> cycles per sample</source>
        <translation> Zyklen je Abtastwert</translation>
    </message>
</context>
<context>
    <name>CaptureCut</name>
    <message>
        <source>the span holds no samples of %1</source>
        <translation>der Abschnitt enthält keine Abtastwerte von %1</translation>
    </message>
    <message>
        <source>the sample rate of %1 is not known, so no band can be kept</source>
        <translation>die Abtastrate von %1 ist unbekannt, daher lässt sich kein Band behalten</translation>
    </message>
    <message>
        <source>%1 is named as a file that holds no samples Tidewell reads; give it a sample file&apos;s name (.c8, .c16, .cu8, .cf32 or .sigmf-data)</source>
        <translation>%1 ist wie eine Datei benannt, die keine Abtastwerte enthält, die Tidewell liest; ihr den Namen einer Abtastdatei geben (.c8, .c16, .cu8, .cf32 oder .sigmf-data)</translation>
    </message>
</context>
<context>
    <name>CaptureFile</name>
    <message>
        <source> does not exist</source>
        <translation> existiert nicht</translation>
    </message>
    <message>
        <source> is not a file</source>
        <translation> ist keine Datei</translation>
    </message>
    <message>
        <source>cannot read </source>
        <translation>nicht lesbar: </translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation>Konnte nicht öffnen: </translation>
    </message>
    <message>
        <source>Could not read </source>
        <translation>Konnte nicht lesen: </translation>
    </message>
    <message>
        <source>the file is shorter than before</source>
        <translation>die Datei ist kürzer als vorher</translation>
    </message>
</context>
<context>
    <name>CaptureList</name>
    <message>
        <source>Recording…</source>
        <translation>Nimmt auf…</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Spitze</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
</context>
<context>
    <name>CaptureListView</name>
    <message>
        <source>Captures</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <source>Click a capture to open it (or pick it to transmit).</source>
        <translation>Eine Aufnahme anklicken, um sie zu öffnen (oder zum Senden wählen).</translation>
    </message>
</context>
<context>
    <name>CaptureWindow</name>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Start (s)</source>
        <translation>Beginn (s)</translation>
    </message>
    <message>
        <source>Length (ms)</source>
        <translation>Länge (ms)</translation>
    </message>
    <message>
        <source>Centre (MHz)</source>
        <translation>Mitte (MHz)</translation>
    </message>
    <message>
        <source>Width (kHz)</source>
        <translation>Breite (kHz)</translation>
    </message>
    <message>
        <source>Peak (dBFS)</source>
        <translation>Spitze (dBFS)</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Capture…</source>
        <translation>Aufnahme ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>&amp;Save Selection As…</source>
        <translation>Auswahl &amp;speichern unter…</translation>
    </message>
    <message>
        <source>&amp;Keep Only the Band…</source>
        <translation>Nur das &amp;Band behalten…</translation>
    </message>
    <message>
        <source>Moves the selected band to the centre and filters out everything else, into a new capture</source>
        <translation>Verschiebt das gewählte Band in die Mitte und filtert alles andere heraus, in eine neue Aufnahme</translation>
    </message>
    <message>
        <source>&amp;Transmit Selection</source>
        <translation>Auswahl s&amp;enden</translation>
    </message>
    <message>
        <source>Switches the main window to Transmit with the selection (only its band, when one is selected) as the file to send</source>
        <translation>Schaltet das Hauptfenster auf Senden, mit der Auswahl (nur ihrem Band, wenn eines gewählt ist) als zu sendender Datei</translation>
    </message>
    <message>
        <source>Save &amp;Annotations</source>
        <translation>&amp;Anmerkungen speichern</translation>
    </message>
    <message>
        <source>Writes the bursts and marks into the capture&apos;s SigMF metadata, keeping everything else in it</source>
        <translation>Schreibt die Bursts und Markierungen in die SigMF-Metadaten der Aufnahme und behält alles andere darin</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Whole File</source>
        <translation>&amp;Ganze Datei</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>Zoom to &amp;Selection</source>
        <translation>Auf &amp;Auswahl zoomen</translation>
    </message>
    <message>
        <source>&amp;Bursts</source>
        <translation>&amp;Bursts</translation>
    </message>
    <message>
        <source>&amp;Find Bursts</source>
        <translation>Bursts &amp;finden</translation>
    </message>
    <message>
        <source>Finds where the signal rises above the noise floor by the threshold, in the selected band or the whole band</source>
        <translation>Findet, wo das Signal um die Schwelle über das Grundrauschen steigt, im gewählten Band oder im ganzen Band</translation>
    </message>
    <message>
        <source>&amp;Mark Selection…</source>
        <translation>Auswahl &amp;markieren…</translation>
    </message>
    <message>
        <source>FFT size: Auto follows the zoom</source>
        <translation>FFT-Größe: „Auto“ folgt dem Zoom</translation>
    </message>
    <message>
        <source>FFT Auto</source>
        <translation>FFT Auto</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>How far above the noise floor a burst must rise</source>
        <translation>Wie weit ein Burst über das Grundrauschen steigen muss</translation>
    </message>
    <message>
        <source> ms hold</source>
        <translation> ms Nachlauf</translation>
    </message>
    <message>
        <source>Silence shorter than this keeps a burst together (the gaps between the pulses of one code)</source>
        <translation>Kürzere Stille hält einen Burst zusammen (die Lücken zwischen den Pulsen eines Codes)</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>repeat </source>
        <translation>wiederholen: </translation>
    </message>
    <message>
        <source> times</source>
        <translation> mal</translation>
    </message>
    <message>
        <source>The selection is sent this many times, with silence between</source>
        <translation>Die Auswahl wird so oft gesendet, mit Stille dazwischen</translation>
    </message>
    <message>
        <source> ms apart</source>
        <translation> ms Abstand</translation>
    </message>
    <message>
        <source>Silence after each time the selection is sent</source>
        <translation>Stille nach jedem Senden der Auswahl</translation>
    </message>
    <message>
        <source>Finding bursts in the selected band…</source>
        <translation>Suche Bursts im gewählten Band…</translation>
    </message>
    <message>
        <source>Finding bursts…</source>
        <translation>Suche Bursts…</translation>
    </message>
    <message>
        <source>Could not find bursts: </source>
        <translation>Konnte keine Bursts finden: </translation>
    </message>
    <message numerus="yes">
        <source>%n burst(s) found, %1 dB above a floor of %2 dBFS per bin.</source>
        <translation>
            <numerusform>%n Burst gefunden, %1 dB über einem Grundrauschen von %2 dBFS je Bin.</numerusform>
            <numerusform>%n Bursts gefunden, %1 dB über einem Grundrauschen von %2 dBFS je Bin.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mark Selection</source>
        <translation>Auswahl markieren</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Bezeichnung:</translation>
    </message>
    <message>
        <source>Could not save the annotations: </source>
        <translation>Konnte die Anmerkungen nicht speichern: </translation>
    </message>
    <message>
        <source>Could not save the annotations: the sample rate of %1 is not known, so no SigMF metadata can be written for it.</source>
        <translation>Konnte die Anmerkungen nicht speichern: die Abtastrate von %1 ist nicht bekannt, daher lassen sich keine SigMF-Metadaten dafür schreiben.</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n annotation(s) to %1.</source>
        <translation>
            <numerusform>%n Anmerkung in %1 gespeichert.</numerusform>
            <numerusform>%n Anmerkungen in %1 gespeichert.</numerusform>
        </translation>
    </message>
    <message>
        <source>The capture&apos;s own format (%1)</source>
        <translation>Das eigene Format der Aufnahme (%1)</translation>
    </message>
    <message>
        <source>C8 (*.c8)</source>
        <translation>C8 (*.c8)</translation>
    </message>
    <message>
        <source>The main window is busy: stop what runs there first.</source>
        <translation>Das Hauptfenster ist belegt: zuerst anhalten, was dort läuft.</translation>
    </message>
    <message>
        <source>Could not prepare the selection for transmit: </source>
        <translation>Konnte die Auswahl nicht zum Senden vorbereiten: </translation>
    </message>
    <message>
        <source>Writing %1…</source>
        <translation>Schreibe %1…</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>Konnte %1 nicht schreiben: %2</translation>
    </message>
    <message>
        <source>Wrote %1 (%2 samples, %3).</source>
        <translation>%1 geschrieben (%2 Abtastwerte, %3).</translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>MS/s</source>
        <translation>MS/s</translation>
    </message>
    <message>
        <source> — Tidewell</source>
        <translation> — Tidewell</translation>
    </message>
</context>
<context>
    <name>CaptureWriter</name>
    <message>
        <source>Threshold crossed</source>
        <translation>Schwelle überschritten</translation>
    </message>
    <message>
        <source>Tidewell record on signal</source>
        <translation>Tidewell Aufnahme bei Signal</translation>
    </message>
    <message>
        <source>The band reached %1 dBFS; the threshold was %2 dBFS.</source>
        <translation>Das Band erreichte %1 dBFS; die Schwelle lag bei %2 dBFS.</translation>
    </message>
</context>
<context>
    <name>CommandBox</name>
    <message>
        <source>Record on signal: Tidewell reads the samples and keeps a capture of each signal, with the seconds before it.</source>
        <translation>Aufnahme bei Signal: Tidewell liest die Abtastwerte und behält von jedem Signal eine Aufnahme, mit den Sekunden davor.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Signal Level</source>
        <translation>Signalpegel</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
</context>
<context>
    <name>ConversionJobs</name>
    <message>
        <source>Could not read</source>
        <translation>Konnte nicht lesen:</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>Die Umwandlung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Konnte nicht öffnen:</translation>
    </message>
    <message>
        <source> is not a regular file</source>
        <translation> ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Could not create </source>
        <translation>Konnte nicht anlegen: </translation>
    </message>
    <message>
        <source>: it is the file being converted</source>
        <translation>: es ist die Datei, die umgewandelt wird</translation>
    </message>
    <message>
        <source>Could not write</source>
        <translation>Konnte nicht schreiben:</translation>
    </message>
</context>
<context>
    <name>DerivedFileMetadata</name>
    <message>
        <source>left %1 as it is: it describes %2, whose centre frequency or sample rate differs; %3&apos;s own (%4 Hz, %5 Hz) are in %6</source>
        <translation>%1 unverändert gelassen: sie beschreibt %2, dessen Mittenfrequenz oder Abtastrate abweicht; die von %3 (%4 Hz, %5 Hz) stehen in %6</translation>
    </message>
    <message>
        <source>%1 has a .sigmf-meta extension, so its SigMF metadata would overwrite it</source>
        <translation>%1 hat die Endung .sigmf-meta, ihre SigMF-Metadaten würden sie daher überschreiben</translation>
    </message>
</context>
<context>
    <name>DiskGuard</name>
    <message>
        <source>Not enough free space to record: </source>
        <translation>Nicht genug freier Platz für die Aufnahme: </translation>
    </message>
    <message>
        <source> samples need </source>
        <translation> Abtastwerte brauchen </translation>
    </message>
    <message>
        <source> plus a reserve of </source>
        <translation> und eine Reserve von </translation>
    </message>
    <message>
        <source>, and </source>
        <translation>, und </translation>
    </message>
    <message>
        <source> has </source>
        <translation> hat </translation>
    </message>
    <message>
        <source> free.</source>
        <translation> frei.</translation>
    </message>
    <message>
        <source> free, no more than the reserve of </source>
        <translation> frei, nicht mehr als die Reserve von </translation>
    </message>
    <message>
        <source> a recording keeps.</source>
        <translation>, die eine Aufnahme frei lässt.</translation>
    </message>
</context>
<context>
    <name>FailureHints</name>
    <message>
        <source>The samples could not be written: the disk may be full or gone.</source>
        <translation>Die Abtastwerte konnten nicht geschrieben werden: die Platte ist vielleicht voll oder fort.</translation>
    </message>
    <message>
        <source>The tool said: </source>
        <translation>Das Werkzeug meldete: </translation>
    </message>
    <message>
        <source>The HackRF was not found. Is it plugged in (try another cable or port), and is no other program using it?</source>
        <translation>Der HackRF wurde nicht gefunden. Ist er angeschlossen (anderes Kabel oder anderen Anschluss versuchen), und benutzt ihn kein anderes Programm?</translation>
    </message>
    <message>
        <source>The HackRF is there but this user may not open it (USB access denied). On Linux install the hackrf package for its udev rule, join the plugdev group (sudo usermod -aG plugdev $USER), log in again and replug the radio; hackrf_info shows whether it opens.</source>
        <translation>Der HackRF ist da, aber dieser Benutzer darf ihn nicht öffnen (USB-Zugriff verweigert). Unter Linux das Paket hackrf für seine udev-Regel installieren, der Gruppe plugdev beitreten (sudo usermod -aG plugdev $USER), neu anmelden und das Gerät neu einstecken; hackrf_info zeigt, ob es sich öffnen lässt.</translation>
    </message>
    <message>
        <source>A USB error stopped the HackRF. Replug it, try another cable or port; on Linux check the hackrf package&apos;s udev rule and the plugdev group (hackrf_info shows whether it opens).</source>
        <translation>Ein USB-Fehler hat den HackRF angehalten. Neu einstecken, anderes Kabel oder anderen Anschluss versuchen; unter Linux die udev-Regel des Pakets hackrf und die Gruppe plugdev prüfen (hackrf_info zeigt, ob es sich öffnen lässt).</translation>
    </message>
    <message>
        <source>The HackRF is busy: another program is using it. Close that program and start again.</source>
        <translation>Der HackRF ist belegt: ein anderes Programm benutzt ihn. Dieses Programm schließen und neu starten.</translation>
    </message>
    <message>
        <source>The HackRF delivered no samples for a second. Check the cable and the USB port (no unpowered hub), or lower the sample rate if this computer cannot keep up.</source>
        <translation>Der HackRF hat eine Sekunde lang keine Abtastwerte geliefert. Kabel und USB-Anschluss prüfen (kein Hub ohne eigene Stromversorgung) oder die Abtastrate senken, falls dieser Rechner nicht mithält.</translation>
    </message>
    <message>
        <source>The sample file could not be opened: check that its folder exists and may be written.</source>
        <translation>Die Abtastdatei ließ sich nicht öffnen: prüfen, ob ihr Ordner existiert und beschreibbar ist.</translation>
    </message>
</context>
<context>
    <name>FileChoices</name>
    <message>
        <source>C8 I/Q samples (*.c8)</source>
        <translation>C8-I/Q-Abtastwerte (*.c8)</translation>
    </message>
    <message>
        <source>SigMF recordings (*.sigmf-data)</source>
        <translation>SigMF-Aufnahmen (*.sigmf-data)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Sample files (</source>
        <translation>Abtastdateien (</translation>
    </message>
    <message>
        <source>SigMF recordings (*.sigmf-data *.sigmf-meta)</source>
        <translation>SigMF-Aufnahmen (*.sigmf-data *.sigmf-meta)</translation>
    </message>
    <message>
        <source>Raw C8 samples (*.bin *.iq *.raw *.dat)</source>
        <translation>Rohe C8-Abtastwerte (*.bin *.iq *.raw *.dat)</translation>
    </message>
</context>
<context>
    <name>FileMetadata</name>
    <message>
        <source>Could not read SigMF metadata from </source>
        <translation>Konnte keine SigMF-Metadaten lesen aus </translation>
    </message>
    <message>
        <source>Cannot play </source>
        <translation>Nicht abspielbar: </translation>
    </message>
    <message>
        <source> changes frequency after its first capture segment; the first segment&apos;s frequency was loaded.</source>
        <translation> wechselt nach dem ersten Aufnahmesegment die Frequenz; die Frequenz des ersten Segments wurde geladen.</translation>
    </message>
</context>
<context>
    <name>FileSpectrum</name>
    <message>
        <source>Could not read </source>
        <translation>Konnte nicht lesen: </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>sie wurde beim Lesen kürzer</translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation>Konnte nicht öffnen: </translation>
    </message>
</context>
<context>
    <name>GainSection</name>
    <message>
        <source>Gain</source>
        <translation>Verstärkung</translation>
    </message>
    <message>
        <source>TX VGA (IF)</source>
        <translation>TX-VGA (ZF)</translation>
    </message>
    <message>
        <source>LNA (IF)</source>
        <translation>LNA (ZF)</translation>
    </message>
    <message>
        <source>VGA (Baseband)</source>
        <translation>VGA (Basisband)</translation>
    </message>
    <message>
        <source>RF Amplifier</source>
        <translation>HF-Verstärker</translation>
    </message>
    <message>
        <source>Antenna Port Power</source>
        <translation>Antennenspeisung</translation>
    </message>
    <message>
        <source>Transmit IF gain, 0 to 47 dB</source>
        <translation>Sende-ZF-Verstärkung, 0 bis 47 dB</translation>
    </message>
    <message>
        <source>Receive IF gain (LNA), 0 to 40 dB in steps of 8: raise this first</source>
        <translation>Empfangs-ZF-Verstärkung (LNA), 0 bis 40 dB in Schritten von 8: diese zuerst erhöhen</translation>
    </message>
    <message>
        <source>Receive baseband gain (VGA), 0 to 62 dB in steps of 2</source>
        <translation>Empfangs-Basisbandverstärkung (VGA), 0 bis 62 dB in Schritten von 2</translation>
    </message>
    <message>
        <source>The RF amplifier at the antenna port adds about 11 dB. Too much gain into a strong signal overloads the receiver; leave it off near strong transmitters.</source>
        <translation>Der HF-Verstärker am Antennenanschluss bringt etwa 11 dB. Zu viel Verstärkung bei einem starken Signal übersteuert den Empfänger; in der Nähe starker Sender ausgeschaltet lassen.</translation>
    </message>
</context>
<context>
    <name>GainSlider</name>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
</context>
<context>
    <name>IntegerField</name>
    <message>
        <source>Not a whole number of samples.</source>
        <translation>Keine ganze Zahl von Abtastwerten.</translation>
    </message>
</context>
<context>
    <name>LevelAdvice</name>
    <message>
        <source>Clipping. Reduce VGA or LNA gain, or turn off the RF amplifier.</source>
        <translation>Übersteuert. VGA- oder LNA-Verstärkung verringern oder den HF-Verstärker ausschalten.</translation>
    </message>
    <message>
        <source>Good level for recording.</source>
        <translation>Guter Pegel für die Aufnahme.</translation>
    </message>
    <message>
        <source>Signal is weak. Increase LNA gain first, then VGA gain.</source>
        <translation>Das Signal ist schwach. Zuerst die LNA-Verstärkung erhöhen, dann die VGA-Verstärkung.</translation>
    </message>
    <message>
        <source>Waiting for samples…</source>
        <translation>Warte auf Abtastwerte…</translation>
    </message>
    <message>
        <source>Click Monitor to measure the signal with the current LNA, VGA and RF amplifier settings. Gain changes take effect while monitoring.</source>
        <translation>„Überwachen“ misst das Signal mit den aktuellen Einstellungen von LNA, VGA und HF-Verstärker. Änderungen der Verstärkung wirken während der Überwachung.</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tidewell</source>
        <translation>Tidewell</translation>
    </message>
</context>
<context>
    <name>MeterGeometry</name>
    <message>
        <source>No signal</source>
        <translation>Kein Signal</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
</context>
<context>
    <name>ModeSelector</name>
    <message>
        <source>Receive</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <source>Transmit</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>NextRecordingLabel</name>
    <message>
        <source>Scheduled recordings: click to see or change them.</source>
        <translation>Geplante Aufnahmen: anklicken, um sie zu sehen oder zu ändern.</translation>
    </message>
    <message>
        <source> (on signal)</source>
        <translation> (bei Signal)</translation>
    </message>
</context>
<context>
    <name>OutputBox</name>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Stopping before quitting</source>
        <translation>Beende vor dem Schließen</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Wandle um</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
</context>
<context>
    <name>PlaybackPreparation</name>
    <message>
        <source>leaving out a header of </source>
        <translation>ohne einen Kopf von </translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> Bytes</translation>
    </message>
    <message>
        <source>leaving out </source>
        <translation>ohne </translation>
    </message>
    <message>
        <source> trailing bytes</source>
        <translation> Bytes am Ende</translation>
    </message>
    <message>
        <source>converting to C8</source>
        <translation>Umwandlung nach C8</translation>
    </message>
    <message>
        <source>converting </source>
        <translation>Umwandlung von </translation>
    </message>
    <message>
        <source> to C8</source>
        <translation> nach C8</translation>
    </message>
    <message>
        <source>upsampling ×</source>
        <translation>Überabtastung ×</translation>
    </message>
    <message>
        <source> to </source>
        <translation> auf </translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>Could not prepare </source>
        <translation>Konnte nicht vorbereiten: </translation>
    </message>
    <message>
        <source> for playback: </source>
        <translation> zum Abspielen: </translation>
    </message>
    <message>
        <source>Preparing </source>
        <translation>Bereite vor: </translation>
    </message>
    <message>
        <source>Stopped preparing </source>
        <translation>Vorbereitung angehalten: </translation>
    </message>
    <message>
        <source> for playback.</source>
        <translation> zum Abspielen.</translation>
    </message>
    <message>
        <source>Prepared </source>
        <translation>Vorbereitet: </translation>
    </message>
    <message>
        <source> samples from </source>
        <translation> Abtastwerte aus </translation>
    </message>
    <message>
        <source>Warning: </source>
        <translation>Warnung: </translation>
    </message>
    <message>
        <source>Warning: the </source>
        <translation>Warnung: die Datei </translation>
    </message>
    <message>
        <source> file peaks at only </source>
        <translation> erreicht höchstens </translation>
    </message>
    <message>
        <source> of full scale, so the 8-bit copy will be weak or mostly zeros.</source>
        <translation> des Vollausschlags, daher wird die 8-Bit-Kopie schwach oder fast nur Nullen.</translation>
    </message>
    <message>
        <source> of the values were clipped to the 8-bit range, so the transmitted signal is distorted.</source>
        <translation> der Werte wurden auf den 8-Bit-Bereich begrenzt, das gesendete Signal ist daher verzerrt.</translation>
    </message>
</context>
<context>
    <name>ProcessEnd</name>
    <message>
        <source>Exited with status </source>
        <translation>Beendet mit Status </translation>
    </message>
    <message>
        <source>Terminated by signal </source>
        <translation>Beendet durch Signal </translation>
    </message>
    <message>
        <source>Exited.</source>
        <translation>Beendet.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source> at </source>
        <translation> bei </translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Abtastwerte</translation>
    </message>
    <message>
        <source> holds no samples</source>
        <translation> enthält keine Abtastwerte</translation>
    </message>
    <message>
        <source>Whole band</source>
        <translation>Ganzes Band</translation>
    </message>
    <message>
        <source>%1 samples</source>
        <translation>%1 Abtastwerte</translation>
    </message>
</context>
<context>
    <name>QuantityEntry</name>
    <message>
        <source>Not a number: type MHz, or add a unit such as 100k, 433.92M or 2.4G.</source>
        <translation>Keine Zahl: MHz eingeben oder eine Einheit anfügen, etwa 100k, 433.92M oder 2.4G.</translation>
    </message>
    <message>
        <source>Enter a number.</source>
        <translation>Eine Zahl eingeben.</translation>
    </message>
</context>
<context>
    <name>RadioSection</name>
    <message>
        <source>Radio</source>
        <translation>Funkgerät</translation>
    </message>
    <message>
        <source>Frequency (MHz)</source>
        <translation>Frequenz (MHz)</translation>
    </message>
    <message>
        <source>Sample Rate (MHz)</source>
        <translation>Abtastrate (MHz)</translation>
    </message>
    <message>
        <source>Baseband Filter</source>
        <translation>Basisbandfilter</translation>
    </message>
    <message>
        <source>Correction (ppm)</source>
        <translation>Korrektur (ppm)</translation>
    </message>
    <message>
        <source>Frequency correction in ppm</source>
        <translation>Frequenzkorrektur in ppm</translation>
    </message>
    <message>
        <source>Centre frequency in MHz. Units work too: 433.92M, 2.4G, 100k. The arrow keys and the wheel step the digit under the cursor.</source>
        <translation>Mittenfrequenz in MHz. Einheiten gehen auch: 433.92M, 2.4G, 100k. Die Pfeiltasten und das Mausrad ändern die Ziffer unter dem Cursor.</translation>
    </message>
    <message>
        <source>Sample rate in MHz (millions of samples per second). Units work too: 2M, 500k, 10 Msps.</source>
        <translation>Abtastrate in MHz (Millionen Abtastwerte je Sekunde). Einheiten gehen auch: 2M, 500k, 10 Msps.</translation>
    </message>
    <message>
        <source>The radio&apos;s crystal error in parts per million, which hackrf_transfer corrects (-C): with a clock 10 ppm fast, a signal at 100 MHz shows 1 kHz low. 0 leaves it as it is.</source>
        <translation>Der Quarzfehler des Funkgeräts in Millionsteln, den hackrf_transfer ausgleicht (-C): bei einem Takt, der 10 ppm vorgeht, erscheint ein Signal bei 100 MHz 1 kHz zu tief. 0 lässt ihn, wie er ist.</translation>
    </message>
    <message>
        <source>Bandwidth of the baseband filter; Automatic lets hackrf_transfer choose one to suit the sample rate</source>
        <translation>Bandbreite des Basisbandfilters; „Automatisch“ lässt hackrf_transfer eine zur Abtastrate passende wählen</translation>
    </message>
</context>
<context>
    <name>RecordOnSignal</name>
    <message>
        <source>1 capture</source>
        <translation>1 Aufnahme</translation>
    </message>
    <message>
        <source>%1 captures</source>
        <translation>%1 Aufnahmen</translation>
    </message>
    <message>
        <source>Armed %1: %2, %3</source>
        <translation>Bereit %1: %2, %3</translation>
    </message>
    <message>
        <source>; %1 free</source>
        <translation>; %1 frei</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
    <message>
        <source>The folder for the captures does not exist: </source>
        <translation>Der Ordner für die Aufnahmen existiert nicht: </translation>
    </message>
    <message>
        <source>Only %1 are free on the disk of %2; record on signal keeps %3 free.</source>
        <translation>Nur %1 sind frei auf der Platte von %2; die Aufnahme bei Signal lässt %3 frei.</translation>
    </message>
    <message>
        <source>Capture %1 failed: %2</source>
        <translation>Aufnahme %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Stopped: a capture could not be written.</source>
        <translation>Angehalten: eine Aufnahme konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Captured %1, %2 to %3 (peak %4).</source>
        <translation>Aufgenommen: %1, %2 nach %3 (Spitze %4).</translation>
    </message>
    <message>
        <source>Stopped: the disk is down to the space kept free (%1).</source>
        <translation>Angehalten: auf der Platte ist nur noch der frei gehaltene Platz (%1).</translation>
    </message>
    <message>
        <source>Armed for %1: %2, %3 in %4.</source>
        <translation>Bereit für %1: %2, %3 in %4.</translation>
    </message>
    <message>
        <source> 1 capture failed.</source>
        <translation> 1 Aufnahme fehlgeschlagen.</translation>
    </message>
    <message>
        <source> %1 captures failed.</source>
        <translation> %1 Aufnahmen fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The trigger band lies outside the received band (or on its centre only). Drag a new band on the spectrum.</source>
        <translation>Das Auslöseband liegt außerhalb des empfangenen Bandes (oder nur auf seiner Mitte). Ein neues Band im Spektrum aufziehen.</translation>
    </message>
    <message>
        <source>The stream fell %1 s behind the radio&apos;s rate: samples were held up or lost before they reached Tidewell.</source>
        <translation>Der Datenstrom ist %1 s hinter die Rate des Funkgeräts zurückgefallen: Abtastwerte wurden aufgehalten oder gingen verloren, bevor sie Tidewell erreichten.</translation>
    </message>
</context>
<context>
    <name>RecordOnSignalSection</name>
    <message>
        <source>Record on Signal</source>
        <translation>Aufnahme bei Signal</translation>
    </message>
    <message>
        <source>Start arms instead of recording: each signal that crosses the threshold in the band becomes a capture of its own, with the seconds before it.</source>
        <translation>„Start“ macht bereit statt aufzunehmen: jedes Signal, das im Band die Schwelle überschreitet, wird eine eigene Aufnahme, mit den Sekunden davor.</translation>
    </message>
    <message>
        <source>A capture begins when the strongest frequency of the band reaches this level in any millisecond. Drag the line on the spectrum to set it. A short burst reads higher here than in the spectrum&apos;s trace, which averages 40 ms.</source>
        <translation>Eine Aufnahme beginnt, wenn die stärkste Frequenz des Bandes in irgendeiner Millisekunde diesen Pegel erreicht. Zum Einstellen die Linie im Spektrum ziehen. Ein kurzer Burst zeigt hier mehr als in der Kurve des Spektrums, die über 40 ms mittelt.</translation>
    </message>
    <message>
        <source>The band&apos;s level as the trigger sees it now.</source>
        <translation>Der Pegel des Bandes, wie der Auslöser ihn jetzt sieht.</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <source>Shift-drag across the spectrum to watch only part of the band. The radio&apos;s DC spike at the centre is always left out.</source>
        <translation>Mit gedrückter Umschalttaste über das Spektrum ziehen, um nur einen Teil des Bandes zu beobachten. Die Gleichspannungsspitze des Funkgeräts in der Mitte bleibt immer außen vor.</translation>
    </message>
    <message>
        <source>Whole Band</source>
        <translation>Ganzes Band</translation>
    </message>
    <message>
        <source>Watch the whole received band again.</source>
        <translation>Wieder das ganze empfangene Band beobachten.</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Kept from before the threshold was crossed: the trigger always fires a little late.</source>
        <translation>Von vor dem Überschreiten der Schwelle behalten: der Auslöser kommt immer etwas zu spät.</translation>
    </message>
    <message>
        <source>Pre-roll</source>
        <translation>Vorlauf</translation>
    </message>
    <message>
        <source>How long the band must stay quiet before a capture ends: a key press&apos;s codes stay in one capture.</source>
        <translation>Wie lange das Band still bleiben muss, bevor eine Aufnahme endet: die Codes eines Tastendrucks bleiben in einer Aufnahme.</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Nachlauf</translation>
    </message>
    <message>
        <source>A capture ends here even if the signal goes on; the next one follows without a gap.</source>
        <translation>Eine Aufnahme endet hier, auch wenn das Signal weitergeht; die nächste folgt ohne Lücke.</translation>
    </message>
    <message>
        <source>Longest Capture</source>
        <translation>Längste Aufnahme</translation>
    </message>
    <message>
        <source>Stop after</source>
        <translation>Anhalten nach</translation>
    </message>
    <message>
        <source> captures</source>
        <translation> Aufnahmen</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>Stop at</source>
        <translation>Anhalten bei</translation>
    </message>
    <message>
        <source> MB in all</source>
        <translation> MB insgesamt</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>now %1 dBFS</source>
        <translation>jetzt %1 dBFS</translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
</context>
<context>
    <name>RecordingFiles</name>
    <message>
        <source>Could not write capture settings: </source>
        <translation>Konnte die Aufnahme-Einstellungen nicht schreiben: </translation>
    </message>
    <message>
        <source>Wrote capture settings to </source>
        <translation>Aufnahme-Einstellungen geschrieben nach </translation>
    </message>
    <message>
        <source>the frequency, sample rate or filter is not a usable number.</source>
        <translation>Frequenz, Abtastrate oder Filter sind keine brauchbare Zahl.</translation>
    </message>
    <message>
        <source>Could not write SigMF metadata: </source>
        <translation>Konnte keine SigMF-Metadaten schreiben: </translation>
    </message>
    <message>
        <source>Wrote SigMF metadata to </source>
        <translation>SigMF-Metadaten geschrieben nach </translation>
    </message>
    <message>
        <source>Could not write capture settings: no capture file is chosen.</source>
        <translation>Konnte die Aufnahme-Einstellungen nicht schreiben: keine Aufnahmedatei gewählt.</translation>
    </message>
    <message>
        <source>Not writing capture settings: nothing was recorded, so </source>
        <translation>Schreibe keine Aufnahme-Einstellungen: nichts wurde aufgenommen, daher sind </translation>
    </message>
    <message>
        <source> and the files beside it are as they were.</source>
        <translation> und die Dateien daneben, wie sie waren.</translation>
    </message>
    <message>
        <source>Not writing capture settings: the capture file is empty or missing.</source>
        <translation>Schreibe keine Aufnahme-Einstellungen: die Aufnahmedatei ist leer oder fehlt.</translation>
    </message>
    <message>
        <source>Removed </source>
        <translation>Entfernt: </translation>
    </message>
    <message>
        <source>: it described the earlier capture.</source>
        <translation>: sie beschrieb die frühere Aufnahme.</translation>
    </message>
    <message>
        <source>Could not remove </source>
        <translation>Konnte nicht entfernen: </translation>
    </message>
    <message>
        <source>, which describes the earlier capture: </source>
        <translation>, das die frühere Aufnahme beschreibt: </translation>
    </message>
    <message>
        <source>the frequency or sample rate is not a usable number.</source>
        <translation>Frequenz oder Abtastrate sind keine brauchbare Zahl.</translation>
    </message>
</context>
<context>
    <name>RecordingSchedule</name>
    <message>
        <source>Tidewell was not running</source>
        <translation>Tidewell lief nicht</translation>
    </message>
    <message>
        <source>The recording scheduled for %1 did not start: %2.</source>
        <translation>Die für %1 geplante Aufnahme begann nicht: %2.</translation>
    </message>
    <message>
        <source>The start time has passed.</source>
        <translation>Die Startzeit ist vorbei.</translation>
    </message>
    <message>
        <source>its time passed while Tidewell could not watch the clock (the computer slept, or the clock was changed)</source>
        <translation>ihre Zeit verstrich, während Tidewell die Uhr nicht beobachten konnte (der Rechner schlief oder die Uhr wurde verstellt)</translation>
    </message>
</context>
<context>
    <name>ReplaceQuestion</name>
    <message>
        <source>Replace File</source>
        <translation>Datei ersetzen</translation>
    </message>
    <message>
        <source>Replace the existing </source>
        <translation>Die vorhandene Datei ersetzen: </translation>
    </message>
    <message>
        <source>its settings file </source>
        <translation>ihre Einstellungsdatei </translation>
    </message>
    <message>
        <source>its SigMF metadata </source>
        <translation>ihre SigMF-Metadaten </translation>
    </message>
    <message>
        <source>its 16-bit copy </source>
        <translation>ihre 16-Bit-Kopie </translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>A new recording overwrites it and </source>
        <translation>Eine neue Aufnahme überschreibt sie und </translation>
    </message>
    <message>
        <source>, in </source>
        <translation>, in </translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source> Its earlier 16-bit copy %1 is removed.</source>
        <translation> Ihre frühere 16-Bit-Kopie %1 wird entfernt.</translation>
    </message>
</context>
<context>
    <name>RunController</name>
    <message>
        <source>Could not save the settings: changes last only until Tidewell closes.</source>
        <translation>Konnte die Einstellungen nicht speichern: Änderungen gelten nur, bis Tidewell beendet wird.</translation>
    </message>
    <message>
        <source>Could not prepare </source>
        <translation>Konnte nicht vorbereiten: </translation>
    </message>
    <message>
        <source> for playback: </source>
        <translation> zum Abspielen: </translation>
    </message>
    <message>
        <source>Failed to launch: the frequency, sample rate or filter is not a usable number.</source>
        <translation>Start fehlgeschlagen: Frequenz, Abtastrate oder Filter sind keine brauchbare Zahl.</translation>
    </message>
    <message>
        <source>Failed to launch.</source>
        <translation>Start fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Armed: waiting for a signal over the threshold…</source>
        <translation>Bereit: warte auf ein Signal über der Schwelle…</translation>
    </message>
    <message>
        <source>The tool stopped: </source>
        <translation>Das Werkzeug hielt an: </translation>
    </message>
    <message>
        <source>Not saving a C16 copy: nothing was recorded.</source>
        <translation>Keine C16-Kopie: nichts wurde aufgenommen.</translation>
    </message>
    <message>
        <source>Stopping before quitting…</source>
        <translation>Beende vor dem Schließen…</translation>
    </message>
    <message>
        <source>Loaded center frequency </source>
        <translation>Geladen: Mittenfrequenz </translation>
    </message>
    <message>
        <source> Hz and sample rate </source>
        <translation> Hz und Abtastrate </translation>
    </message>
    <message>
        <source> Hz from </source>
        <translation> Hz aus </translation>
    </message>
    <message>
        <source>Not started: antenna port power is on from an earlier session and has not been confirmed since Tidewell started; switch it off, or on again, in the Gain section.</source>
        <translation>Nicht gestartet: die Antennenspeisung ist aus einer früheren Sitzung eingeschaltet und wurde seit dem Start von Tidewell nicht bestätigt; sie im Abschnitt Verstärkung aus- oder wieder einschalten.</translation>
    </message>
</context>
<context>
    <name>RunFormat</name>
    <message>
        <source> min </source>
        <translation> min </translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
</context>
<context>
    <name>RunStatus</name>
    <message>
        <source>Stopping the recording: </source>
        <translation>Beende die Aufnahme: </translation>
    </message>
    <message>
        <source> has </source>
        <translation> hat </translation>
    </message>
    <message>
        <source> free, less than the reserve of </source>
        <translation> frei, weniger als die Reserve von </translation>
    </message>
    <message>
        <source>. The capture and its settings file are kept.</source>
        <translation>. Die Aufnahme und ihre Einstellungsdatei bleiben erhalten.</translation>
    </message>
</context>
<context>
    <name>RunStatusBar</name>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>Recording </source>
        <translation>Aufnahme </translation>
    </message>
    <message>
        <source> free</source>
        <translation> frei</translation>
    </message>
    <message>
        <source> left</source>
        <translation> übrig</translation>
    </message>
    <message>
        <source>Transmitting </source>
        <translation>Sende </translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source>pass </source>
        <translation>Durchgang </translation>
    </message>
    <message>
        <source> dropped</source>
        <translation> verloren</translation>
    </message>
    <message>
        <source>Air time </source>
        <translation>Sendezeit </translation>
    </message>
    <message>
        <source> at </source>
        <translation> bei </translation>
    </message>
    <message>
        <source>, repeated</source>
        <translation>, wiederholt</translation>
    </message>
    <message>
        <source> free for recording: </source>
        <translation> frei für Aufnahmen: </translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>The tool exited with status </source>
        <translation>Das Werkzeug endete mit Status </translation>
    </message>
    <message>
        <source>The tool was ended by signal </source>
        <translation>Das Werkzeug wurde beendet durch Signal </translation>
    </message>
    <message>
        <source>The tool ended.</source>
        <translation>Das Werkzeug endete.</translation>
    </message>
    <message>
        <source>The disk is full (</source>
        <translation>Die Platte ist voll (</translation>
    </message>
    <message>
        <source> free).</source>
        <translation> frei).</translation>
    </message>
    <message>
        <source>The tool said: </source>
        <translation>Das Werkzeug meldete: </translation>
    </message>
    <message>
        <source>The tool ended early.</source>
        <translation>Das Werkzeug endete vorzeitig.</translation>
    </message>
    <message>
        <source> The tool reported </source>
        <translation> Das Werkzeug meldete </translation>
    </message>
    <message>
        <source> dropped frame or overrun.</source>
        <translation> verlorenen Frame oder Überlauf.</translation>
    </message>
    <message>
        <source> dropped frames or overruns.</source>
        <translation> verlorene Frames oder Überläufe.</translation>
    </message>
    <message>
        <source>Recording failed after </source>
        <translation>Aufnahme fehlgeschlagen nach </translation>
    </message>
    <message>
        <source>Recorded </source>
        <translation>Aufgenommen: </translation>
    </message>
    <message>
        <source> to </source>
        <translation> nach </translation>
    </message>
    <message>
        <source> still holds the earlier capture.</source>
        <translation> enthält noch die frühere Aufnahme.</translation>
    </message>
    <message>
        <source>Recording failed, nothing was recorded: </source>
        <translation>Aufnahme fehlgeschlagen, nichts wurde aufgenommen: </translation>
    </message>
    <message>
        <source>Nothing was recorded: </source>
        <translation>Nichts wurde aufgenommen: </translation>
    </message>
    <message>
        <source>Recording failed, nothing reached </source>
        <translation>Aufnahme fehlgeschlagen, nichts erreichte </translation>
    </message>
    <message>
        <source> holds </source>
        <translation> enthält </translation>
    </message>
    <message>
        <source> of the </source>
        <translation> der </translation>
    </message>
    <message>
        <source> asked for</source>
        <translation> verlangten</translation>
    </message>
    <message>
        <source>, stopped because the disk is nearly full</source>
        <translation>, angehalten, weil die Platte fast voll ist</translation>
    </message>
    <message>
        <source>, stopped before the </source>
        <translation>, angehalten vor den </translation>
    </message>
    <message>
        <source>Transmit failed after </source>
        <translation>Senden fehlgeschlagen nach </translation>
    </message>
    <message>
        <source>Transmitted </source>
        <translation>Gesendet: </translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source> from </source>
        <translation> aus </translation>
    </message>
    <message>
        <source> passes)</source>
        <translation> Durchgänge)</translation>
    </message>
    <message>
        <source>, stopped</source>
        <translation>, angehalten</translation>
    </message>
</context>
<context>
    <name>SafeFileWriter</name>
    <message>
        <source>it is a socket, not a file</source>
        <translation>es ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>it is a block device, not a file</source>
        <translation>es ist ein Blockgerät, keine Datei</translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation>Konnte nicht anlegen:</translation>
    </message>
    <message>
        <source>Could not create </source>
        <translation>Konnte nicht anlegen: </translation>
    </message>
    <message>
        <source>Could not write </source>
        <translation>Konnte nicht schreiben: </translation>
    </message>
    <message>
        <source>: it is not open</source>
        <translation>: sie ist nicht offen</translation>
    </message>
    <message>
        <source>Could not write</source>
        <translation>Konnte nicht schreiben:</translation>
    </message>
</context>
<context>
    <name>SampleFileFormat</name>
    <message>
        <source>it is SigMF metadata, not samples; choose its recording, </source>
        <translation>das sind SigMF-Metadaten, keine Abtastwerte; ihre Aufnahme wählen, </translation>
    </message>
    <message>
        <source>its SigMF metadata cannot be read: </source>
        <translation>ihre SigMF-Metadaten lassen sich nicht lesen: </translation>
    </message>
    <message>
        <source>no SigMF metadata (</source>
        <translation>keine SigMF-Metadaten (</translation>
    </message>
    <message>
        <source>) says how its samples are stored</source>
        <translation>) sagen, wie ihre Abtastwerte gespeichert sind</translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Abtastwerte</translation>
    </message>
    <message>
        <source>its name says 32-bit integer samples, which Tidewell does not read; convert it to .cs16 or .cf32 samples first</source>
        <translation>ihr Name sagt 32-Bit-Ganzzahl-Abtastwerte, die Tidewell nicht liest; sie zuerst in .cs16- oder .cf32-Abtastwerte umwandeln</translation>
    </message>
    <message>
        <source>its name says 64-bit float samples, which Tidewell does not read; convert it to .cf32 samples first</source>
        <translation>ihr Name sagt 64-Bit-Gleitkomma-Abtastwerte, die Tidewell nicht liest; sie zuerst in .cf32-Abtastwerte umwandeln</translation>
    </message>
    <message>
        <source>SigMF metadata</source>
        <translation>SigMF-Metadaten</translation>
    </message>
    <message>
        <source>it is a SigMF archive (tar), which Tidewell does not read; unpack it first (tar -xf %1) and choose the recording inside</source>
        <translation>das ist ein SigMF-Archiv (tar), das Tidewell nicht liest; es zuerst entpacken (tar -xf %1) und die Aufnahme darin wählen</translation>
    </message>
    <message>
        <source>a SigMF archive</source>
        <translation>ein SigMF-Archiv</translation>
    </message>
    <message>
        <source>it is a WAV file, whose header Tidewell does not read; convert it to raw .cs8, .cs16 or .cf32 samples first</source>
        <translation>das ist eine WAV-Datei, deren Kopf Tidewell nicht liest; sie zuerst in rohe .cs8-, .cs16- oder .cf32-Abtastwerte umwandeln</translation>
    </message>
    <message>
        <source>a WAV file</source>
        <translation>eine WAV-Datei</translation>
    </message>
    <message>
        <source>32-bit integer samples</source>
        <translation>32-Bit-Ganzzahl-Abtastwerte</translation>
    </message>
    <message>
        <source>64-bit float samples</source>
        <translation>64-Bit-Gleitkomma-Abtastwerte</translation>
    </message>
    <message>
        <source>its SigMF metadata puts headers between the capture segments (core:header_bytes), which Tidewell does not read</source>
        <translation>ihre SigMF-Metadaten setzen Köpfe zwischen die Aufnahmesegmente (core:header_bytes), die Tidewell nicht liest</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Scheduled Recordings</source>
        <translation>Geplante Aufnahmen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Nimmt auf</translation>
    </message>
    <message>
        <source>At</source>
        <translation>Um</translation>
    </message>
    <message>
        <source>In</source>
        <translation>In</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>samples</source>
        <translation>Abtastwerte</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Record on signal within this time</source>
        <translation>In dieser Zeit bei Signal aufnehmen</translation>
    </message>
    <message>
        <source>Arms at the start and stops at the end, keeping only what crosses the threshold (see Record on Signal).</source>
        <translation>Macht zu Beginn bereit und hält am Ende an, behält nur, was die Schwelle überschreitet (siehe Aufnahme bei Signal).</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>On signal</source>
        <translation>Bei Signal</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation>Alles</translation>
    </message>
</context>
<context>
    <name>ScheduledRecording</name>
    <message>
        <source>The start time is not a time.</source>
        <translation>Die Startzeit ist keine Zeit.</translation>
    </message>
    <message>
        <source>A scheduled recording has a duration or a number of samples.</source>
        <translation>Eine geplante Aufnahme hat eine Dauer oder eine Anzahl von Abtastwerten.</translation>
    </message>
    <message>
        <source>The duration must be longer than nothing and at most a day.</source>
        <translation>Die Dauer muss länger als nichts und höchstens ein Tag sein.</translation>
    </message>
    <message>
        <source>The number of samples must be at least 1.</source>
        <translation>Die Anzahl der Abtastwerte muss mindestens 1 sein.</translation>
    </message>
    <message>
        <source>at </source>
        <translation>um </translation>
    </message>
    <message>
        <source>on </source>
        <translation>am </translation>
    </message>
    <message>
        <source> at </source>
        <translation> um </translation>
    </message>
    <message>
        <source>Next recording </source>
        <translation>Nächste Aufnahme </translation>
    </message>
    <message>
        <source>, in </source>
        <translation>, in </translation>
    </message>
</context>
<context>
    <name>ScheduledStarts</name>
    <message>
        <source>The scheduled time is over; record on signal stops.</source>
        <translation>Die geplante Zeit ist vorbei; die Aufnahme bei Signal hält an.</translation>
    </message>
    <message>
        <source>the radio was busy with another run</source>
        <translation>das Funkgerät war mit einem anderen Lauf belegt</translation>
    </message>
    <message>
        <source>Scheduled recording: starting…</source>
        <translation>Geplante Aufnahme: starte…</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Tool</source>
        <translation>Werkzeug</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen…</translation>
    </message>
    <message>
        <source>Where the hackrf_transfer program is; Tidewell runs it directly, never through a shell</source>
        <translation>Wo das Programm hackrf_transfer liegt; Tidewell startet es direkt, nie über eine Shell</translation>
    </message>
    <message>
        <source>Choose the hackrf_transfer program in a file panel</source>
        <translation>Das Programm hackrf_transfer in einem Dateidialog wählen</translation>
    </message>
    <message>
        <source>No executable found at this path.</source>
        <translation>An diesem Pfad ist kein ausführbares Programm.</translation>
    </message>
    <message>
        <source>hackrf_sweep path</source>
        <translation>Pfad von hackrf_sweep</translation>
    </message>
    <message>
        <source>Where the hackrf_sweep program of the Survey is; empty, it is looked for beside hackrf_transfer and in the usual folders</source>
        <translation>Wo das Programm hackrf_sweep der Bandübersicht liegt; leer wird es neben hackrf_transfer und in den üblichen Ordnern gesucht</translation>
    </message>
    <message>
        <source>Choose the hackrf_sweep program in a file panel</source>
        <translation>Das Programm hackrf_sweep in einem Dateidialog wählen</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Any HackRF</source>
        <translation>Beliebiger HackRF</translation>
    </message>
    <message>
        <source>The serial number of the HackRF to use when several are connected, typed or picked from the boards hackrf_info lists; empty for any</source>
        <translation>Die Seriennummer des HackRF, der benutzt wird, wenn mehrere angeschlossen sind, eingetippt oder aus den Geräten gewählt, die hackrf_info aufführt; leer für einen beliebigen</translation>
    </message>
    <message>
        <source>Look for connected HackRF boards again (hackrf_info)</source>
        <translation>Erneut nach angeschlossenen HackRF-Geräten suchen (hackrf_info)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Looking for connected boards…</source>
        <translation>Suche angeschlossene Geräte…</translation>
    </message>
    <message>
        <source>1 board found</source>
        <translation>1 Gerät gefunden</translation>
    </message>
    <message>
        <source> boards found</source>
        <translation> Geräte gefunden</translation>
    </message>
    <message>
        <source>: pick one from the list, or type a serial number.</source>
        <translation>: eines aus der Liste wählen oder eine Seriennummer eintippen.</translation>
    </message>
    <message>
        <source>No connected board has the serial number </source>
        <translation>Kein angeschlossenes Gerät hat die Seriennummer </translation>
    </message>
    <message>
        <source>: hackrf_transfer will not find it. Pick a board, or clear the field for any.</source>
        <translation>: hackrf_transfer wird es nicht finden. Ein Gerät wählen oder das Feld für ein beliebiges leeren.</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Write SigMF metadata (.sigmf-meta) beside every recording</source>
        <translation>SigMF-Metadaten (.sigmf-meta) neben jede Aufnahme schreiben</translation>
    </message>
    <message>
        <source>A metadata file that analysis tools read, in addition to the capture-settings .TXT file</source>
        <translation>Eine Metadatendatei, die Analysewerkzeuge lesen, zusätzlich zur Einstellungsdatei .TXT</translation>
    </message>
    <message>
        <source>Name new recordings as SigMF recordings (NAME.sigmf-data)</source>
        <translation>Neue Aufnahmen als SigMF-Aufnahmen benennen (NAME.sigmf-data)</translation>
    </message>
    <message>
        <source>The capture is NAME.sigmf-data beside NAME.sigmf-meta, which every SigMF tool opens; NAME.TXT is still written beside them. Followed by the button that names a new capture and by naming every new recording</source>
        <translation>Die Aufnahme ist NAME.sigmf-data neben NAME.sigmf-meta, die jedes SigMF-Werkzeug öffnet; NAME.TXT wird weiterhin daneben geschrieben. Der Knopf, der eine neue Aufnahme benennt, und das Benennen jeder neuen Aufnahme folgen dem</translation>
    </message>
    <message>
        <source>Name every new recording from the time, frequency and sample rate</source>
        <translation>Jede neue Aufnahme nach Zeit, Frequenz und Abtastrate benennen</translation>
    </message>
    <message>
        <source>Each Start in Receive mode records into a fresh file such as 2026-12-22T101500Z_433.920MHz_2Msps.c8, in the folder last used</source>
        <translation>Jeder Start im Empfangsmodus nimmt in eine neue Datei wie 2026-12-22T101500Z_433.920MHz_2Msps.c8 auf, im zuletzt benutzten Ordner</translation>
    </message>
</context>
<context>
    <name>Sidecar</name>
    <message>
        <source>The capture file already has a .TXT extension, so its settings file would overwrite it.</source>
        <translation>Die Aufnahmedatei hat schon die Endung .TXT, ihre Einstellungsdatei würde sie daher überschreiben.</translation>
    </message>
</context>
<context>
    <name>SigMF</name>
    <message>
        <source>core:datatype is missing or not a text</source>
        <translation>core:datatype fehlt oder ist kein Text</translation>
    </message>
    <message>
        <source>core:sample_rate is missing</source>
        <translation>core:sample_rate fehlt</translation>
    </message>
    <message>
        <source>core:sample_rate is not a number of hertz</source>
        <translation>core:sample_rate ist keine Zahl von Hertz</translation>
    </message>
    <message>
        <source>core:sample_rate is not above 0 Hz</source>
        <translation>core:sample_rate liegt nicht über 0 Hz</translation>
    </message>
    <message>
        <source>core:num_channels is not a whole number above 0</source>
        <translation>core:num_channels ist keine ganze Zahl über 0</translation>
    </message>
    <message>
        <source>core:dataset is not a text</source>
        <translation>core:dataset ist kein Text</translation>
    </message>
    <message>
        <source>core:dataset &quot;%1&quot; is not the name of a file beside the metadata</source>
        <translation>core:dataset „%1“ ist nicht der Name einer Datei neben den Metadaten</translation>
    </message>
    <message>
        <source>core:trailing_bytes is not a whole number of bytes</source>
        <translation>core:trailing_bytes ist keine ganze Zahl von Bytes</translation>
    </message>
    <message>
        <source>captures is missing or not an array</source>
        <translation>captures fehlt oder ist kein Array</translation>
    </message>
    <message>
        <source>captures holds no capture segment</source>
        <translation>captures enthält kein Aufnahmesegment</translation>
    </message>
    <message>
        <source>captures holds something other than a capture segment</source>
        <translation>captures enthält etwas anderes als ein Aufnahmesegment</translation>
    </message>
    <message>
        <source>a capture segment&apos;s core:header_bytes is not a whole number of bytes</source>
        <translation>core:header_bytes eines Aufnahmesegments ist keine ganze Zahl von Bytes</translation>
    </message>
    <message>
        <source>a capture segment&apos;s core:frequency is not a number of hertz</source>
        <translation>core:frequency eines Aufnahmesegments ist keine Zahl von Hertz</translation>
    </message>
    <message>
        <source>the first capture segment has no core:frequency</source>
        <translation>das erste Aufnahmesegment hat keine core:frequency</translation>
    </message>
    <message>
        <source>the first capture segment&apos;s core:frequency is not a number of hertz</source>
        <translation>core:frequency des ersten Aufnahmesegments ist keine Zahl von Hertz</translation>
    </message>
    <message>
        <source>the first capture segment&apos;s core:frequency is not above 0 Hz</source>
        <translation>core:frequency des ersten Aufnahmesegments liegt nicht über 0 Hz</translation>
    </message>
    <message>
        <source>The capture file already has a .sigmf-meta extension, so its SigMF metadata would overwrite it.</source>
        <translation>Die Aufnahmedatei hat schon die Endung .sigmf-meta, ihre SigMF-Metadaten würden sie daher überschreiben.</translation>
    </message>
    <message>
        <source>it is not JSON (%1 at byte %2)</source>
        <translation>das ist kein JSON (%1 bei Byte %2)</translation>
    </message>
    <message>
        <source>it is not a JSON object</source>
        <translation>das ist kein JSON-Objekt</translation>
    </message>
    <message>
        <source>the global object is missing</source>
        <translation>das Objekt global fehlt</translation>
    </message>
    <message>
        <source>the samples are %1 in %2 channels; Tidewell plays one channel of ci8, ci16_le, cu8 or cf32_le</source>
        <translation>die Abtastwerte sind %1 in %2 Kanälen; Tidewell spielt einen Kanal aus ci8, ci16_le, cu8 oder cf32_le</translation>
    </message>
    <message>
        <source>real-valued</source>
        <translation>reellwertig</translation>
    </message>
    <message>
        <source>big-endian</source>
        <translation>Big-Endian</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
    <message>
        <source>the sample format %1%2 is not supported; Tidewell plays ci8, ci16_le, cu8 and cf32_le</source>
        <translation>das Abtastformat %1%2 wird nicht unterstützt; Tidewell spielt ci8, ci16_le, cu8 und cf32_le</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>das ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is larger than 16 MiB</source>
        <translation>sie ist größer als 16 MiB</translation>
    </message>
</context>
<context>
    <name>SigMFDocument</name>
    <message>
        <source>Could not open %1: %2</source>
        <translation>Konnte %1 nicht öffnen: %2</translation>
    </message>
    <message>
        <source>%1 is larger than 16 MiB</source>
        <translation>%1 ist größer als 16 MiB</translation>
    </message>
    <message>
        <source>%1 is not SigMF metadata: %2</source>
        <translation>%1 sind keine SigMF-Metadaten: %2</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>kein JSON-Objekt</translation>
    </message>
</context>
<context>
    <name>SignalLevelPanel</name>
    <message>
        <source>RMS</source>
        <translation>Effektiv</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Spitze</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Übersteuerung</translation>
    </message>
</context>
<context>
    <name>SignalMeter</name>
    <message>
        <source>Signal level</source>
        <translation>Signalpegel</translation>
    </message>
</context>
<context>
    <name>SignalMonitor</name>
    <message>
        <source>Monitoring process</source>
        <translation>Überwachungsprozess</translation>
    </message>
    <message>
        <source>Failed to launch hackrf_transfer: </source>
        <translation>Konnte hackrf_transfer nicht starten: </translation>
    </message>
    <message>
        <source>Monitoring stopped: </source>
        <translation>Überwachung angehalten: </translation>
    </message>
    <message>
        <source>Monitoring stopped: hackrf_transfer exited with status </source>
        <translation>Überwachung angehalten: hackrf_transfer endete mit Status </translation>
    </message>
</context>
<context>
    <name>SpectrumGeometry</name>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source> GHz</source>
        <translation> GHz</translation>
    </message>
</context>
<context>
    <name>SpectrumPanel</name>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Reading the file…</source>
        <translation>Lese die Datei…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop reading the file for its overview</source>
        <translation>Das Lesen der Datei für ihre Übersicht anhalten</translation>
    </message>
    <message>
        <source>Averaging</source>
        <translation>Mittelung</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Leicht</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Smooth the trace over successive frames, in linear power</source>
        <translation>Die Kurve über aufeinanderfolgende Bilder glätten, in linearer Leistung</translation>
    </message>
    <message>
        <source>Peak Hold</source>
        <translation>Spitzenwert halten</translation>
    </message>
    <message>
        <source>Decaying</source>
        <translation>Abfallend</translation>
    </message>
    <message>
        <source>Infinite</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>Keep the highest level of each frequency: falling slowly, or until reset</source>
        <translation>Den höchsten Pegel jeder Frequenz behalten: langsam fallend oder bis zum Zurücksetzen</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Follow the noise floor and the strongest signal</source>
        <translation>Dem Grundrauschen und dem stärksten Signal folgen</translation>
    </message>
    <message>
        <source>Bottom of the scale</source>
        <translation>Unteres Ende der Skala</translation>
    </message>
    <message>
        <source>Top of the scale</source>
        <translation>Oberes Ende der Skala</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Reset Hold</source>
        <translation>Spitzenwert zurücksetzen</translation>
    </message>
    <message>
        <source>Start the maximum hold, the average and the signal list again from the next sweep</source>
        <translation>Maximum, Mittelwert und Signalliste ab dem nächsten Durchlauf neu beginnen</translation>
    </message>
    <message>
        <source>Start the peak hold again from the current trace</source>
        <translation>Den Spitzenwert ab der aktuellen Kurve neu beginnen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Freeze the spectrum and the waterfall</source>
        <translation>Spektrum und Wasserfall anhalten</translation>
    </message>
    <message>
        <source>Waterfall</source>
        <translation>Wasserfall</translation>
    </message>
    <message>
        <source>Show the sweeps below the traces, newest on top</source>
        <translation>Die Durchläufe unter den Kurven zeigen, neueste oben</translation>
    </message>
    <message>
        <source>Show the history of the spectrum below it</source>
        <translation>Den Verlauf des Spektrums darunter zeigen</translation>
    </message>
    <message>
        <source>Resolution bandwidth: the width each frequency bin stands for</source>
        <translation>Auflösungsbandbreite: die Breite, für die jeder Frequenzbin steht</translation>
    </message>
    <message>
        <source>, 1 in %1 segments</source>
        <translation>, 1 von %1 Segmenten</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>The strongest signal shown, marked on the plot (the radio&apos;s own DC spike at the centre left out)</source>
        <translation>Das stärkste gezeigte Signal, im Diagramm markiert (die eigene Gleichspannungsspitze des Funkgeräts in der Mitte ausgenommen)</translation>
    </message>
    <message>
        <source>Peak 0000.0000 MHz  -000.0 dBFS</source>
        <translation>Spitze 0000.0000 MHz  -000.0 dBFS</translation>
    </message>
    <message>
        <source>Peak </source>
        <translation>Spitze </translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
    <message>
        <source>RBW %1 Hz</source>
        <translation>RBW %1 Hz</translation>
    </message>
    <message>
        <source>RBW %1 kHz</source>
        <translation>RBW %1 kHz</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transformation</translation>
    </message>
    <message>
        <source>FFT Size</source>
        <translation>FFT-Größe</translation>
    </message>
    <message>
        <source>Finer frequency steps with larger sizes, at the cost of time resolution and processor time</source>
        <translation>Feinere Frequenzschritte mit größeren Größen, auf Kosten der Zeitauflösung und der Rechenzeit</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>%1 per second</source>
        <translation>%1 pro Sekunde</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Waterfall Colours</source>
        <translation>Farben des Wasserfalls</translation>
    </message>
    <message>
        <source>Turbo (most contrast)</source>
        <translation>Turbo (stärkster Kontrast)</translation>
    </message>
    <message>
        <source>Grey Scale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Viridis (even steps)</source>
        <translation>Viridis (gleichmäßige Stufen)</translation>
    </message>
    <message>
        <source>Dark Plot</source>
        <translation>Dunkles Diagramm</translation>
    </message>
    <message>
        <source>Draw the spectrum and the waterfall on black, with a bright trace, whatever the window&apos;s colours</source>
        <translation>Spektrum und Wasserfall auf Schwarz zeichnen, mit heller Kurve, unabhängig von den Farben des Fensters</translation>
    </message>
    <message>
        <source>The waterfall&apos;s colours and the range of the scale</source>
        <translation>Die Farben des Wasserfalls und der Bereich der Skala</translation>
    </message>
    <message>
        <source>Averaging, peak hold, FFT size, frame rate, the waterfall&apos;s colours and the range of the scale</source>
        <translation>Mittelung, Spitzenwert, FFT-Größe, Bildrate, die Farben des Wasserfalls und der Bereich der Skala</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Waterfall Range</source>
        <translation>Bereich des Wasserfalls</translation>
    </message>
    <message>
        <source>Same as the Spectrum</source>
        <translation>Wie das Spektrum</translation>
    </message>
    <message>
        <source>Colour the waterfall over the spectrum&apos;s range; untick for a range of its own</source>
        <translation>Den Wasserfall über den Bereich des Spektrums färben; abwählen für einen eigenen Bereich</translation>
    </message>
    <message>
        <source>Level of the waterfall&apos;s darkest colour</source>
        <translation>Pegel der dunkelsten Farbe des Wasserfalls</translation>
    </message>
    <message>
        <source>Level of the waterfall&apos;s brightest colour</source>
        <translation>Pegel der hellsten Farbe des Wasserfalls</translation>
    </message>
</context>
<context>
    <name>SpectrumPlot</name>
    <message>
        <source>The spectrum shows while monitoring or recording, or for a file picked to transmit.</source>
        <translation>Das Spektrum erscheint beim Überwachen oder Aufnehmen, oder für eine zum Senden gewählte Datei.</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>   not swept</source>
        <translation>   nicht durchlaufen</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>, maximum </source>
        <translation>, Maximum </translation>
    </message>
    <message>
        <source>, average </source>
        <translation>, Mittel </translation>
    </message>
    <message>
        <source> dBFS</source>
        <translation> dBFS</translation>
    </message>
    <message>
        <source>
The spike at the centre is the radio&apos;s own DC offset, not a signal.</source>
        <translation>
Die Spitze in der Mitte ist die eigene Gleichspannung des Funkgeräts, kein Signal.</translation>
    </message>
    <message>
        <source>
Threshold %1 dBFS: drag it up or down; Shift-drag across to pick the band.</source>
        <translation>
Schwelle %1 dBFS: nach oben oder unten ziehen; mit Umschalttaste quer ziehen, um das Band zu wählen.</translation>
    </message>
    <message>
        <source>Waiting for samples…</source>
        <translation>Warte auf Abtastwerte…</translation>
    </message>
</context>
<context>
    <name>SpectrumSources</name>
    <message>
        <source>Cannot read </source>
        <translation>Nicht lesbar: </translation>
    </message>
</context>
<context>
    <name>StartChecks</name>
    <message>
        <source>Cannot play </source>
        <translation>Nicht abspielbar: </translation>
    </message>
    <message>
        <source>A recording holds the HackRF&apos;s C8 samples, but the name </source>
        <translation>Eine Aufnahme enthält die C8-Abtastwerte des HackRF, aber der Name </translation>
    </message>
    <message>
        <source> says </source>
        <translation> sagt </translation>
    </message>
    <message>
        <source>: give it a .c8 name.</source>
        <translation>: ihr einen Namen auf .c8 geben.</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>das ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it holds no samples</source>
        <translation>sie enthält keine Abtastwerte</translation>
    </message>
</context>
<context>
    <name>SurveyForm</name>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source> kHz</source>
        <translation> kHz</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>Durchlauf</translation>
    </message>
    <message>
        <source>Add Range</source>
        <translation>Bereich hinzufügen</translation>
    </message>
    <message>
        <source>Sweep another band as well, up to ten</source>
        <translation>Noch ein Band durchlaufen, bis zu zehn</translation>
    </message>
    <message>
        <source>Ranges</source>
        <translation>Bereiche</translation>
    </message>
    <message>
        <source> (finest)</source>
        <translation> (feinste)</translation>
    </message>
    <message>
        <source>The width of each frequency bin: finer bins tell close signals apart but make each sweep more data</source>
        <translation>Die Breite jedes Frequenzbins: feinere Bins trennen nahe Signale, machen aber jeden Durchlauf zu mehr Daten</translation>
    </message>
    <message>
        <source>Bin Width</source>
        <translation>Binbreite</translation>
    </message>
    <message>
        <source>Stop after</source>
        <translation>Anhalten nach</translation>
    </message>
    <message>
        <source>Off: sweep until Stop</source>
        <translation>Aus: durchlaufen bis Stopp</translation>
    </message>
    <message>
        <source> sweeps</source>
        <translation> Durchläufe</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Verstärkung</translation>
    </message>
    <message>
        <source>LNA (IF)</source>
        <translation>LNA (ZF)</translation>
    </message>
    <message>
        <source>Receive IF gain (LNA), 0 to 40 dB in steps of 8</source>
        <translation>Empfangs-ZF-Verstärkung (LNA), 0 bis 40 dB in Schritten von 8</translation>
    </message>
    <message>
        <source>VGA (Baseband)</source>
        <translation>VGA (Basisband)</translation>
    </message>
    <message>
        <source>Receive baseband gain (VGA), 0 to 62 dB in steps of 2</source>
        <translation>Empfangs-Basisbandverstärkung (VGA), 0 bis 62 dB in Schritten von 2</translation>
    </message>
    <message>
        <source>RF Amplifier</source>
        <translation>HF-Verstärker</translation>
    </message>
    <message>
        <source>The RF amplifier at the antenna port adds about 11 dB; strong signals can overload the receiver with it</source>
        <translation>Der HF-Verstärker am Antennenanschluss bringt etwa 11 dB; starke Signale können den Empfänger damit übersteuern</translation>
    </message>
    <message>
        <source>Antenna Port Power</source>
        <translation>Antennenspeisung</translation>
    </message>
    <message>
        <source> sweep</source>
        <translation> Durchlauf</translation>
    </message>
    <message>
        <source>Range %1 from</source>
        <translation>Bereich %1 von</translation>
    </message>
    <message>
        <source>Range %1 to</source>
        <translation>Bereich %1 bis</translation>
    </message>
    <message>
        <source>Sweep this range no more</source>
        <translation>Diesen Bereich nicht mehr durchlaufen</translation>
    </message>
    <message>
        <source>Remove range %1</source>
        <translation>Bereich %1 entfernen</translation>
    </message>
    <message>
        <source>Bins of </source>
        <translation>Bins von </translation>
    </message>
    <message>
        <source> values a sweep, about </source>
        <translation> Werte je Durchlauf, etwa </translation>
    </message>
    <message>
        <source> s each</source>
        <translation> s je Durchlauf</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
</context>
<context>
    <name>SurveyRun</name>
    <message>
        <source>The sweep ended without saying why.</source>
        <translation>Der Durchlauf endete ohne Begründung.</translation>
    </message>
    <message>
        <source>Error reading output: </source>
        <translation>Fehler beim Lesen der Ausgabe: </translation>
    </message>
    <message>
        <source>Sweep process</source>
        <translation>Durchlaufprozess</translation>
    </message>
    <message>
        <source>Failed to launch: </source>
        <translation>Start fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Stopped reading output: the tool has exited, but a process it started still holds its output open.</source>
        <translation>Lesen der Ausgabe angehalten: das Werkzeug ist beendet, aber ein von ihm gestarteter Prozess hält seine Ausgabe noch offen.</translation>
    </message>
    <message>
        <source>Survey failed: </source>
        <translation>Bandübersicht fehlgeschlagen: </translation>
    </message>
    <message>
        <source>The HackRF delivered no data for a second. Check the cable and the USB port (no unpowered hub), and that no other program uses the radio.</source>
        <translation>Der HackRF hat eine Sekunde lang keine Daten geliefert. Kabel und USB-Anschluss prüfen (kein Hub ohne eigene Stromversorgung) und dass kein anderes Programm das Gerät benutzt.</translation>
    </message>
    <message>
        <source>The sweep tool ended before it sent any sweep.</source>
        <translation>Das Werkzeug der Durchläufe endete, bevor es einen Durchlauf lieferte.</translation>
    </message>
</context>
<context>
    <name>SurveyWindow</name>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>Survey — Tidewell</source>
        <translation>Bandübersicht — Tidewell</translation>
    </message>
    <message>
        <source>Survey</source>
        <translation>Bandübersicht</translation>
    </message>
    <message>
        <source>Start the survey to see the band: the latest sweep, the maximum hold and the average, and below them a row for every sweep, newest on top.</source>
        <translation>Die Bandübersicht starten, um das Band zu sehen: den letzten Durchlauf, das Maximum und den Mittelwert, und darunter eine Zeile je Durchlauf, neueste oben.</translation>
    </message>
    <message>
        <source>Latest</source>
        <translation>Letzter</translation>
    </message>
    <message>
        <source>Maximum hold</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Survey failed: </source>
        <translation>Bandübersicht fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Survey ended after %1.</source>
        <translation>Bandübersicht beendet nach %1.</translation>
    </message>
    <message>
        <source>one sweep</source>
        <translation>einem Durchlauf</translation>
    </message>
    <message>
        <source> sweeps</source>
        <translation> Durchläufe</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>Bereit.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Strongest Signals</source>
        <translation>Stärkste Signale</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Pegel</translation>
    </message>
    <message>
        <source>Seen</source>
        <translation>Gesehen</translation>
    </message>
    <message>
        <source>Strongest signals</source>
        <translation>Stärkste Signale</translation>
    </message>
    <message>
        <source>The strongest signals of the survey: their frequency, the strongest level seen, and in how many sweeps. Double-click one to receive it.</source>
        <translation>Die stärksten Signale der Bandübersicht: ihre Frequenz, der stärkste gesehene Pegel und in wie vielen Durchläufen. Doppelklick empfängt eines.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Sweep the ranges with hackrf_sweep (%1)</source>
        <translation>Die Bereiche mit hackrf_sweep durchlaufen (%1)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>End the survey (%1); what it found stays</source>
        <translation>Die Bandübersicht beenden (%1); was sie fand, bleibt</translation>
    </message>
    <message>
        <source>Receive Here</source>
        <translation>Hier empfangen</translation>
    </message>
    <message>
        <source>Receive at the selected signal&apos;s frequency in the main window, with the form&apos;s sample rate, and start monitoring</source>
        <translation>Im Hauptfenster auf der Frequenz des gewählten Signals empfangen, mit der Abtastrate des Formulars, und die Überwachung starten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Latest Sweep as CSV…</source>
        <translation>Letzter Durchlauf als CSV…</translation>
    </message>
    <message>
        <source>Maximum Hold as CSV…</source>
        <translation>Maximum als CSV…</translation>
    </message>
    <message>
        <source>Average as CSV…</source>
        <translation>Mittelwert als CSV…</translation>
    </message>
    <message>
        <source>Picture…</source>
        <translation>Bild…</translation>
    </message>
    <message>
        <source>Signal List…</source>
        <translation>Signalliste…</translation>
    </message>
    <message>
        <source>Save the survey: a trace as CSV in hackrf_sweep&apos;s own text format, the picture as PNG, or the signal list</source>
        <translation>Die Bandübersicht speichern: eine Kurve als CSV im Textformat von hackrf_sweep, das Bild als PNG oder die Signalliste</translation>
    </message>
    <message>
        <source>Starting the survey…</source>
        <translation>Starte die Bandübersicht…</translation>
    </message>
    <message>
        <source>Sweeping…</source>
        <translation>Durchlaufe…</translation>
    </message>
    <message>
        <source>The main window cannot change its form now: a recording or transmit runs there.</source>
        <translation>Das Hauptfenster kann sein Formular jetzt nicht ändern: dort läuft eine Aufnahme oder Sendung.</translation>
    </message>
    <message>
        <source>Sweeping: one sweep</source>
        <translation>Durchlaufe: ein Durchlauf</translation>
    </message>
    <message>
        <source>Sweeping: </source>
        <translation>Durchlaufe: </translation>
    </message>
    <message>
        <source> s a sweep</source>
        <translation> s je Durchlauf</translation>
    </message>
    <message>
        <source>%1 of %2 (%3 %)</source>
        <translation>%1 von %2 (%3 %)</translation>
    </message>
    <message>
        <source>Receive at </source>
        <translation>Empfange auf </translation>
    </message>
    <message>
        <source>In the main window, with the form&apos;s sample rate, monitoring started</source>
        <translation>Im Hauptfenster, mit der Abtastrate des Formulars, Überwachung gestartet</translation>
    </message>
    <message>
        <source>There is no survey to save yet.</source>
        <translation>Es gibt noch keine Bandübersicht zum Speichern.</translation>
    </message>
    <message>
        <source>Could not encode the picture.</source>
        <translation>Konnte das Bild nicht kodieren.</translation>
    </message>
    <message>
        <source>Could not save </source>
        <translation>Konnte nicht speichern: </translation>
    </message>
    <message>
        <source>Saved </source>
        <translation>Gespeichert: </translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source> sweeps</source>
        <comment>ended after so many</comment>
        <translation> Durchläufen</translation>
    </message>
</context>
<context>
    <name>SweepBinaryParser</name>
    <message>
        <source>Not hackrf_sweep binary output: a record of %1 bytes at byte %2.</source>
        <translation>Keine Binärausgabe von hackrf_sweep: ein Datensatz von %1 Bytes bei Byte %2.</translation>
    </message>
    <message>
        <source>Not hackrf_sweep binary output: a record from %1 to %2 Hz at byte %3.</source>
        <translation>Keine Binärausgabe von hackrf_sweep: ein Datensatz von %1 bis %2 Hz bei Byte %3.</translation>
    </message>
    <message>
        <source>The sweep output ends inside a record, %1 bytes from byte %2.</source>
        <translation>Die Ausgabe des Durchlaufs endet mitten in einem Datensatz, %1 Bytes ab Byte %2.</translation>
    </message>
</context>
<context>
    <name>SweepFile</name>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Konnte %1 nicht lesen: %2</translation>
    </message>
    <message>
        <source>Interrupted.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>Konnte %1 nicht öffnen: %2</translation>
    </message>
    <message>
        <source>%1 is not hackrf_sweep output (text lines or -B records).</source>
        <translation>%1 ist keine Ausgabe von hackrf_sweep (Textzeilen oder Datensätze von -B).</translation>
    </message>
    <message>
        <source>%1 lines hold no slice (the first is %2).</source>
        <translation>%1 Zeilen enthalten keinen Abschnitt (die erste ist %2).</translation>
    </message>
    <message>
        <source>%1 holds no hackrf_sweep slice.</source>
        <translation>%1 enthält keinen Abschnitt von hackrf_sweep.</translation>
    </message>
    <message>
        <source>%1 holds slices at more than %2 places: it is no sweep of a band.</source>
        <translation>%1 enthält Abschnitte an mehr als %2 Stellen: das ist kein Durchlauf über ein Band.</translation>
    </message>
    <message>
        <source>%1 spans too many bins for one picture (more than %2).</source>
        <translation>%1 umfasst zu viele Bins für ein Bild (mehr als %2).</translation>
    </message>
</context>
<context>
    <name>SweepValidation</name>
    <message>
        <source>Range </source>
        <translation>Bereich </translation>
    </message>
    <message>
        <source>The range</source>
        <translation>Der Bereich</translation>
    </message>
    <message>
        <source>hackrf_sweep was not found at </source>
        <translation>hackrf_sweep wurde nicht gefunden unter </translation>
    </message>
    <message>
        <source>. Set its location in Settings.</source>
        <translation>. Seinen Ort in den Einstellungen festlegen.</translation>
    </message>
    <message>
        <source>Serial number must not contain a NUL character.</source>
        <translation>Die Seriennummer darf kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>Add a frequency range to sweep.</source>
        <translation>Einen Frequenzbereich zum Durchlaufen hinzufügen.</translation>
    </message>
    <message>
        <source>At most </source>
        <translation>Höchstens </translation>
    </message>
    <message>
        <source> frequency ranges can be swept.</source>
        <translation> Frequenzbereiche lassen sich durchlaufen.</translation>
    </message>
    <message>
        <source> must lie between 0 and </source>
        <translation> muss zwischen 0 und </translation>
    </message>
    <message>
        <source> MHz.</source>
        <translation> MHz liegen.</translation>
    </message>
    <message>
        <source> must end above its start.</source>
        <translation> muss über seinem Anfang enden.</translation>
    </message>
    <message>
        <source>Bin width must be between </source>
        <translation>Die Binbreite muss liegen zwischen </translation>
    </message>
    <message>
        <source> Hz and </source>
        <translation> Hz und </translation>
    </message>
    <message>
        <source>LNA gain must be between 0 and 40 dB, in steps of 8 dB.</source>
        <translation>Die LNA-Verstärkung muss zwischen 0 und 40 dB liegen, in Schritten von 8 dB.</translation>
    </message>
    <message>
        <source>VGA gain must be between 0 and 62 dB, in steps of 2 dB.</source>
        <translation>Die VGA-Verstärkung muss zwischen 0 und 62 dB liegen, in Schritten von 2 dB.</translation>
    </message>
    <message>
        <source>Number of sweeps must be greater than zero.</source>
        <translation>Die Anzahl der Durchläufe muss größer als null sein.</translation>
    </message>
    <message>
        <source>Number of sweeps must be at most </source>
        <translation>Die Anzahl der Durchläufe darf höchstens sein: </translation>
    </message>
</context>
<context>
    <name>TemporaryFolder</name>
    <message>
        <source>the folder </source>
        <translation>der Ordner </translation>
    </message>
    <message>
        <source> is not a private folder of this user</source>
        <translation> ist kein privater Ordner dieses Benutzers</translation>
    </message>
</context>
<context>
    <name>ToolRun</name>
    <message>
        <source>The tool was already started.</source>
        <translation>Das Werkzeug wurde schon gestartet.</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Prozess</translation>
    </message>
    <message>
        <source> did not exit after interrupt; terminating.</source>
        <translation> endete nach der Unterbrechung nicht; beende ihn.</translation>
    </message>
    <message>
        <source> did not exit after terminate request; killing.</source>
        <translation> endete nach der Aufforderung zum Beenden nicht; töte ihn.</translation>
    </message>
</context>
<context>
    <name>ToolbarState</name>
    <message>
        <source>Start transmitting from the input file</source>
        <translation>Das Senden aus der Eingabedatei beginnen</translation>
    </message>
    <message>
        <source>Start recording to the output file</source>
        <translation>Die Aufnahme in die Ausgabedatei beginnen</translation>
    </message>
    <message>
        <source>Stop the transfer (</source>
        <translation>Die Übertragung anhalten (</translation>
    </message>
    <message>
        <source>Monitor the signal level with the current gain settings, without recording (</source>
        <translation>Den Signalpegel mit den aktuellen Verstärkungen messen, ohne aufzunehmen (</translation>
    </message>
    <message>
        <source>Stop monitoring the signal level and release the HackRF (</source>
        <translation>Die Überwachung des Signalpegels beenden und den HackRF freigeben (</translation>
    </message>
    <message>
        <source>Clear the output log</source>
        <translation>Das Ausgabeprotokoll leeren</translation>
    </message>
</context>
<context>
    <name>TransferForm</name>
    <message>
        <source>Output File</source>
        <translation>Ausgabedatei</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>Eingabedatei</translation>
    </message>
</context>
<context>
    <name>TransferNotes</name>
    <message>
        <source>16-bit file</source>
        <translation>16-Bit-Datei</translation>
    </message>
    <message>
        <source>Unsigned 8-bit file (cu8)</source>
        <translation>Datei mit 8 Bit ohne Vorzeichen (cu8)</translation>
    </message>
    <message>
        <source>32-bit float file (cf32_le)</source>
        <translation>Datei mit 32-Bit-Gleitkomma (cf32_le)</translation>
    </message>
    <message>
        <source>C8 file</source>
        <translation>C8-Datei</translation>
    </message>
    <message>
        <source>Cannot play this file: </source>
        <translation>Diese Datei ist nicht abspielbar: </translation>
    </message>
    <message>
        <source>: it will be converted to C8 when playback starts.</source>
        <translation>: sie wird beim Abspielen nach C8 umgewandelt.</translation>
    </message>
    <message>
        <source>upsampled ×</source>
        <translation>überabgetastet ×</translation>
    </message>
    <message>
        <source> from </source>
        <translation> von </translation>
    </message>
    <message>
        <source> MHz to </source>
        <translation> MHz auf </translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>: it will be converted to C8 and </source>
        <translation>: sie wird beim Abspielen nach C8 umgewandelt und </translation>
    </message>
    <message>
        <source> when playback starts.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Below the HackRF&apos;s 2 MHz minimum: it will be </source>
        <translation>Unter dem Minimum des HackRF von 2 MHz: sie wird beim Abspielen </translation>
    </message>
    <message>
        <source>A temporary converted C8 copy replaces the input file in this command.</source>
        <translation>Eine vorübergehende umgewandelte C8-Kopie ersetzt die Eingabedatei in diesem Befehl.</translation>
    </message>
    <message>
        <source>Air time </source>
        <translation>Sendezeit </translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source>: limited to </source>
        <translation>: begrenzt auf </translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Abtastwerte</translation>
    </message>
    <message>
        <source> Its header and trailing bytes (SigMF core:header_bytes, core:trailing_bytes) are left out.</source>
        <translation> Ihr Kopf und ihre nachfolgenden Bytes (SigMF core:header_bytes, core:trailing_bytes) werden ausgelassen.</translation>
    </message>
    <message>
        <source>C8 file with a header or trailing bytes (SigMF core:header_bytes, core:trailing_bytes): they will be left out of the copy played when playback starts.</source>
        <translation>C8-Datei mit Kopf oder nachfolgenden Bytes (SigMF core:header_bytes, core:trailing_bytes): sie werden in der Kopie ausgelassen, die beim Start der Wiedergabe gespielt wird.</translation>
    </message>
    <message>
        <source>Its name does not say how the samples are stored: they are read as signed 8-bit I/Q (C8), the HackRF&apos;s own format.</source>
        <translation>Ihr Name sagt nicht, wie die Abtastwerte gespeichert sind: sie werden als vorzeichenbehaftete 8-Bit-I/Q (C8) gelesen, das Format des HackRF.</translation>
    </message>
    <message>
        <source>No capture settings found: the frequency and sample rate are the form&apos;s own; check them before Start</source>
        <translation>Keine Aufnahme-Einstellungen gefunden: Frequenz und Abtastrate sind die des Formulars; sie vor „Start“ prüfen</translation>
    </message>
</context>
<context>
    <name>TransferRunner</name>
    <message>
        <source>Error reading output: </source>
        <translation>Fehler beim Lesen der Ausgabe: </translation>
    </message>
    <message>
        <source>Failed to launch: </source>
        <translation>Start fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Output came faster than it could be shown: </source>
        <translation>Die Ausgabe kam schneller, als sie sich zeigen ließ: </translation>
    </message>
    <message>
        <source> lines were left out.</source>
        <translation> Zeilen wurden ausgelassen.</translation>
    </message>
    <message>
        <source>Stopped reading output: the tool has exited, but a process it started still holds its output open.</source>
        <translation>Lesen der Ausgabe angehalten: das Werkzeug ist beendet, aber ein von ihm gestarteter Prozess hält seine Ausgabe noch offen.</translation>
    </message>
    <message>
        <source>Failed to launch: the frequency, sample rate or filter is not a usable number.</source>
        <translation>Start fehlgeschlagen: Frequenz, Abtastrate oder Filter sind keine brauchbare Zahl.</translation>
    </message>
</context>
<context>
    <name>TransferSection</name>
    <message>
        <source>Transfer</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Limit Number of Samples</source>
        <translation>Anzahl der Abtastwerte begrenzen</translation>
    </message>
    <message>
        <source>Repeat Transmission</source>
        <translation>Sendung wiederholen</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Output File</source>
        <translation>Ausgabedatei</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Abtastwerte</translation>
    </message>
    <message>
        <source>Receive records from the radio into the file; Transmit sends the file through the radio</source>
        <translation>Empfangen nimmt vom Funkgerät in die Datei auf; Senden schickt die Datei über das Funkgerät</translation>
    </message>
    <message>
        <source>Choose the file in a file panel</source>
        <translation>Die Datei in einem Dateidialog wählen</translation>
    </message>
    <message>
        <source>Stop the transfer after the number of samples below</source>
        <translation>Die Übertragung nach der Anzahl von Abtastwerten unten anhalten</translation>
    </message>
    <message>
        <source>Number of samples to record or transmit before stopping</source>
        <translation>Anzahl der Abtastwerte, die vor dem Anhalten aufgenommen oder gesendet werden</translation>
    </message>
    <message>
        <source>Start the file again from the beginning each time it ends</source>
        <translation>Die Datei jedes Mal von vorn beginnen, wenn sie endet</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen…</translation>
    </message>
    <message>
        <source>New Capture Name</source>
        <translation>Neuer Aufnahmename</translation>
    </message>
    <message>
        <source>Propose a new capture name from the time, frequency and sample rate, in the folder last used</source>
        <translation>Einen neuen Aufnahmenamen aus Zeit, Frequenz und Abtastrate vorschlagen, im zuletzt benutzten Ordner</translation>
    </message>
    <message>
        <source>When the capture ends, also save a 16-bit copy (.c16) next to the .c8 file.</source>
        <translation>Nach dem Ende der Aufnahme auch eine 16-Bit-Kopie (.c16) neben der Aufnahme speichern.</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>Eingabedatei</translation>
    </message>
    <message>
        <source>The sample file to transmit: C8, or C16 (converted for playback)</source>
        <translation>Die zu sendende Abtastdatei: C8, oder C16 (zum Abspielen umgewandelt)</translation>
    </message>
    <message>
        <source>The file to record into, as 8-bit I/Q samples (C8)</source>
        <translation>Die Datei, in die aufgenommen wird, als 8-Bit-I/Q-Abtastwerte (C8)</translation>
    </message>
    <message>
        <source>Frequency and sample rate loaded from </source>
        <translation>Frequenz und Abtastrate geladen aus </translation>
    </message>
</context>
<context>
    <name>TransferToolBar</name>
    <message>
        <source>Transfer</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Stop &amp;Monitoring</source>
        <translation>Überwachen &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Clear Log</source>
        <translation>Protokoll &amp;leeren</translation>
    </message>
    <message>
        <source>⚠ Antenna power on</source>
        <translation>⚠ Antennenspeisung an</translation>
    </message>
    <message>
        <source>A DC voltage is on the antenna port. Equipment not made for it can be damaged: turn Antenna Port Power off unless an active antenna or amplifier is connected.</source>
        <translation>Am Antennenanschluss liegt eine Gleichspannung. Geräte, die nicht dafür gemacht sind, können beschädigt werden: die Antennenspeisung ausschalten, außer wenn eine aktive Antenne oder ein Verstärker angeschlossen ist.</translation>
    </message>
    <message>
        <source>Antenna power on</source>
        <translation>Antennenspeisung an</translation>
    </message>
    <message>
        <source>&amp;Monitor</source>
        <translation>Ü&amp;berwachen</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>S&amp;topp</translation>
    </message>
</context>
<context>
    <name>TriggerSettings</name>
    <message>
        <source>The threshold must lie between -200 and 0 dBFS.</source>
        <translation>Die Schwelle muss zwischen -200 und 0 dBFS liegen.</translation>
    </message>
    <message>
        <source>The trigger band must be wider than nothing.</source>
        <translation>Das Auslöseband muss breiter als nichts sein.</translation>
    </message>
    <message>
        <source>The pre-roll must lie between 0 and 10 seconds.</source>
        <translation>Der Vorlauf muss zwischen 0 und 10 Sekunden liegen.</translation>
    </message>
    <message>
        <source>The hold must lie between 0 seconds and an hour.</source>
        <translation>Der Nachlauf muss zwischen 0 Sekunden und einer Stunde liegen.</translation>
    </message>
    <message>
        <source>The longest capture must be longer than nothing and at most a day.</source>
        <translation>Die längste Aufnahme muss länger als nichts und höchstens ein Tag sein.</translation>
    </message>
    <message>
        <source>The number of captures must be at least 1.</source>
        <translation>Die Anzahl der Aufnahmen muss mindestens 1 sein.</translation>
    </message>
    <message>
        <source>The total size of the captures must be more than nothing.</source>
        <translation>Die Gesamtgröße der Aufnahmen muss mehr als nichts sein.</translation>
    </message>
</context>
<context>
    <name>TriggerSink</name>
    <message>
        <source>Stopped: the captures reached their total size of %1.</source>
        <translation>Angehalten: die Aufnahmen erreichten ihre Gesamtgröße von %1.</translation>
    </message>
    <message>
        <source>Stopped after 1 capture, the limit.</source>
        <translation>Angehalten nach 1 Aufnahme, der Grenze.</translation>
    </message>
    <message>
        <source>Stopped after %1 captures, the limit.</source>
        <translation>Angehalten nach %1 Aufnahmen, der Grenze.</translation>
    </message>
</context>
<context>
    <name>Validation</name>
    <message>
        <source>hackrf_transfer was not found at </source>
        <translation>hackrf_transfer wurde nicht gefunden unter </translation>
    </message>
    <message>
        <source>. Set its location in Settings.</source>
        <translation>. Seinen Ort in den Einstellungen festlegen.</translation>
    </message>
    <message>
        <source>Serial number must not contain a NUL character.</source>
        <translation>Die Seriennummer darf kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>Frequency must be between 1 and 6000 MHz.</source>
        <translation>Die Frequenz muss zwischen 1 und 6000 MHz liegen.</translation>
    </message>
    <message>
        <source>Sample rate must be between 2 and 20 MHz.</source>
        <translation>Die Abtastrate muss zwischen 2 und 20 MHz liegen.</translation>
    </message>
    <message>
        <source>Sample rate must be between </source>
        <translation>Die Abtastrate muss liegen zwischen </translation>
    </message>
    <message>
        <source> and 20 MHz. Rates below 2 MHz are upsampled for playback.</source>
        <translation> und 20 MHz. Raten unter 2 MHz werden zum Abspielen überabgetastet.</translation>
    </message>
    <message>
        <source>Baseband filter bandwidth is not a valid number. Choose one in the Radio section.</source>
        <translation>Die Bandbreite des Basisbandfilters ist keine gültige Zahl. Eine im Abschnitt Funkgerät wählen.</translation>
    </message>
    <message>
        <source>Frequency correction must be between </source>
        <translation>Die Frequenzkorrektur muss liegen zwischen </translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source> ppm.</source>
        <translation> ppm.</translation>
    </message>
    <message>
        <source>Choose a file to transmit.</source>
        <translation>Eine Datei zum Senden wählen.</translation>
    </message>
    <message>
        <source>Choose a file to receive into.</source>
        <translation>Eine Datei zum Empfangen wählen.</translation>
    </message>
    <message>
        <source>File path must not contain a NUL character.</source>
        <translation>Der Dateipfad darf kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>The transmit file does not exist.</source>
        <translation>Die Sendedatei existiert nicht.</translation>
    </message>
    <message>
        <source>Number of samples must be greater than zero.</source>
        <translation>Die Anzahl der Abtastwerte muss größer als null sein.</translation>
    </message>
    <message>
        <source>The receive file is in Tidewell&apos;s temporary folder, whose files are removed. Choose another folder.</source>
        <translation>Die Empfangsdatei liegt in Tidewells temporärem Ordner, dessen Dateien entfernt werden. Einen anderen Ordner wählen.</translation>
    </message>
</context>
<context>
    <name>WaterfallView</name>
    <message>
        <source>Waterfall</source>
        <translation>Wasserfall</translation>
    </message>
    <message>
        <source> into the file</source>
        <translation> in die Datei</translation>
    </message>
    <message>
        <source> s ago</source>
        <translation> s her</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
</context>
</TS>
