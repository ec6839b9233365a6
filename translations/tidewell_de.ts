<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppShell</name>
    <message>
        <source>&amp;Open Capture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens a recording in a capture view: its waterfall, bursts, selections and annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;urvey the Band…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the Survey: the whole band swept with hackrf_sweep, its strongest signals, and Receive Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sc&amp;hedule Recordings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings that start by themselves at a time, once or every day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A recording or transmit runs in the main window: the radio is in use. Stop it first.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptureCanvas</name>
    <message>
        <source>Band
power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kHz from centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> samples, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> kHz from centre</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptureList</name>
    <message>
        <source>Recording…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptureListView</name>
    <message>
        <source>Captures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a capture to open it (or pick it to transmit).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptureWindow</name>
    <message>
        <source>Label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start (s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centre (MHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width (kHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peak (dBFS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Capture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save Selection As…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep Only the Band…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves the selected band to the centre and filters out everything else, into a new capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Transmit Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switches the main window to Transmit with the selection (only its band, when one is selected) as the file to send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;Annotations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes the bursts and marks into the capture&apos;s SigMF metadata, keeping everything else in it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Whole File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to &amp;Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bursts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find Bursts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finds where the signal rises above the noise floor by the threshold, in the selected band or the whole band</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mark Selection…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FFT size: Auto follows the zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FFT Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How far above the noise floor a burst must rise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ms hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silence shorter than this keeps a burst together (the gaps between the pulses of one code)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>repeat </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selection is sent this many times, with silence between</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ms apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silence after each time the selection is sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding bursts in the selected band…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding bursts…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not find bursts: </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n burst(s) found, %1 dB above a floor of %2 dBFS per bin.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Mark Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save the annotations: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save the annotations: the sample rate of %1 is not known, so no SigMF metadata can be written for it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Saved %n annotation(s) to %1.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The capture&apos;s own format (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C8 (*.c8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The main window is busy: stop what runs there first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not prepare the selection for transmit: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrote %1 (%2 samples, %3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandBox</name>
    <message>
        <source>Record on signal: Tidewell reads the samples and keeps a capture of each signal, with the seconds before it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NextRecordingLabel</name>
    <message>
        <source>Scheduled recordings: click to see or change them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (on signal)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source> at </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> holds no samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole band</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 samples</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordOnSignal</name>
    <message>
        <source>1 capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 captures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Armed %1: %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; %1 free</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordOnSignalSection</name>
    <message>
        <source>Record on Signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start arms instead of recording: each signal that crosses the threshold in the band becomes a capture of its own, with the seconds before it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A capture begins when the strongest frequency of the band reaches this level in any millisecond. Drag the line on the spectrum to set it. A short burst reads higher here than in the spectrum&apos;s trace, which averages 40 ms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The band&apos;s level as the trigger sees it now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift-drag across the spectrum to watch only part of the band. The radio&apos;s DC spike at the centre is always left out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole Band</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch the whole received band again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Band</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kept from before the threshold was crossed: the trigger always fires a little late.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How long the band must stay quiet before a capture ends: a key press&apos;s codes stay in one capture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A capture ends here even if the signal goes on; the next one follows without a gap.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longest Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> captures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> MB in all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Armed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>now %1 dBFS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Scheduled Recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record on signal within this time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arms at the start and stops at the end, keeping only what crosses the threshold (see Record on Signal).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
