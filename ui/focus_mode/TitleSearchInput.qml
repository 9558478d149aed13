import QtQuick
import Melvo

// The bare one-line field inside a search box of the title bar. The box,
// placeholder, icon and clear control around it, and what a search does,
// belong to the embedding bar. Every key press goes to `key_pressed` first;
// a key the bar accepts is not edited into the text.
TextInput {
    id: field

    property string accessible_label: ""
    readonly property bool has_focus: activeFocus

    signal edited()
    signal key_pressed(var event)

    // Selects by byte offsets into the UTF-8 text: each offset moves forward
    // to the next character boundary, and one at or past the end stays at the
    // end. A start after the end selects the same text with the cursor at its
    // beginning.
    function select_range(start: int, end: int) {
        const anchor = utf16_position(start)
        const cursor = utf16_position(end)
        // select() leaves the cursor at its second argument.
        select(anchor, cursor)
    }

    // The first character position at or after a UTF-8 byte offset.
    function utf16_position(offset: int): int {
        if (offset <= 0)
            return 0
        let bytes = 0
        let i = 0
        while (i < text.length) {
            if (bytes >= offset)
                return i
            const code = text.codePointAt(i)
            bytes += code < 0x80 ? 1 : (code < 0x800 ? 2 : (code < 0x10000 ? 3 : 4))
            i += code >= 0x10000 ? 2 : 1
        }
        return text.length
    }

    font.pixelSize: Math.round(Theme.px(13))
    color: Theme.ink_4
    selectionColor: palette.highlight
    selectedTextColor: palette.highlightedText
    verticalAlignment: TextInput.AlignVCenter
    clip: true
    Accessible.role: Accessible.EditableText
    Accessible.name: accessible_label
    Accessible.description: text
    onTextEdited: field.edited()
    Keys.onPressed: (event) => field.key_pressed(event)
}
