import QtQuick
import Melvo

// One keyboard shortcut of the main window: a chord, the rule that enables
// it and the action it runs. The window tests its bindings in order.
QtObject {
    // { key: Qt key code, alt, control, shift, meta, ignore_shift, ignore_alt }
    property var chord: ({})
    property bool enabled: true
    signal activated()

    function matches(event: KeyEvent): bool {
        const c = chord
        if (!c || c.key === undefined || event.key !== c.key)
            return false
        const mods = event.modifiers
        if (((mods & Qt.ControlModifier) !== 0) !== !!c.control)
            return false
        if (((mods & Qt.MetaModifier) !== 0) !== !!c.meta)
            return false
        if (!c.ignore_alt && ((mods & Qt.AltModifier) !== 0) !== !!c.alt)
            return false
        if (!c.ignore_shift && ((mods & Qt.ShiftModifier) !== 0) !== !!c.shift)
            return false
        return true
    }
}
