import QtQuick
import QtQuick.Templates as T

// A menu that opens from the row it is made in (its parent): under the row
// where the window has room for it there, above the row where it has not,
// `row_gap` away from the row either way. The place is taken at each
// opening, as the row may have moved since the last one.
T.Popup {
    id: menu

    property real row_gap: 0

    function place() {
        const row = menu.parent
        const layer = T.Overlay.overlay
        const below = row ? row.height + row_gap : 0
        if (!row || !layer) {
            y = below
            return
        }
        const row_top = row.mapToItem(layer, 0, 0).y
        const fits_below = row_top + below + height <= layer.height
        const fits_above = row_top - row_gap - height >= 0
        y = fits_below || !fits_above ? below : -row_gap - height
    }

    onAboutToShow: place()
}
