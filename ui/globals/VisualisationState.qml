pragma Singleton
import QtQml

// The live levels and the waveform of the player bar. The models are set
// from C++: the 32 level values, and the 96 waveform values of the current
// track (an empty model without a waveform, none once it is cleared).
QtObject {
    property var live_level_values
    property bool rounded_live_levels: true
    property bool live_levels: false
    property bool waveform: false
    property var waveform_values
}
