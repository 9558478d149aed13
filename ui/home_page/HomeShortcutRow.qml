pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The home page's four shortcuts into the library. The cards share the row
// equally while every title fits its share; otherwise each card takes its
// title's width and an equal part of what is left. Where the four cannot
// hold their titles and their subtitles' longest words side by side, they
// stand two by two. A click names the library view to open, never
// translated.
Flow {
    id: shortcuts

    property int song_count: 0

    signal open_section(int view)

    // The widest word of any subtitle, each word on a line of its own: a
    // card narrower than it would break the word.
    Text {
        id: widest_word
        visible: false
        text: shortcuts.cards.map(card => card.subtitle.split(" ").join("\n")).join("\n")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
    }

    readonly property var needed_widths: {
        let result = [];
        for (let i = 0; i < cards_repeater.count; ++i) {
            const card = cards_repeater.itemAt(i) as ShortcutCard;
            result.push(card ? Math.max(card.title_width_needed, Math.ceil(widest_word.implicitWidth) + Theme.px(20)) : 0);
        }
        return result;
    }
    readonly property real needed_total: needed_widths.reduce((sum, need) => sum + need, 0)
    readonly property int per_line: needed_total + 3 * spacing > width ? 2 : 4
    readonly property real card_width: Math.max(0, (width - (per_line - 1) * spacing) / per_line)
    readonly property real extra_height: {
        let tallest = 0;
        for (let i = 0; i < cards_repeater.count; ++i) {
            const card = cards_repeater.itemAt(i) as ShortcutCard;
            if (card)
                tallest = Math.max(tallest, card.subtitle_extra_height);
        }
        return tallest;
    }
    readonly property var card_widths: per_line === 4 ? Theme.share_width(needed_widths, card_width * needed_widths.length)
                                                      : needed_widths.map(() => card_width)
    readonly property var cards: [
        { title: qsTr("Canciones"), subtitle: LabelTranslator.count_text(song_count, " elemento", " elementos"), icon: "music",
          tint: "", view: ViewKey.Songs },
        { title: qsTr("Álbumes"), subtitle: qsTr("Explorar colecciones"), icon: "albums", tint: "#A64E64",
          view: ViewKey.Albums },
        { title: qsTr("Artistas"), subtitle: qsTr("Tu música por autor"), icon: "artists", tint: "#8656A7",
          view: ViewKey.Artists },
        { title: qsTr("PlayList"), subtitle: qsTr("Tus selecciones"), icon: "playlists", tint: "#078083",
          view: ViewKey.Playlists }
    ]

    spacing: Theme.px(17)

    Repeater {
        id: cards_repeater
        model: shortcuts.cards
        delegate: ShortcutCard {
            required property var modelData
            required property int index
            width: index < shortcuts.card_widths.length ? shortcuts.card_widths[index] : shortcuts.card_width
            extra_height: shortcuts.extra_height
            title: modelData.title
            subtitle: modelData.subtitle
            icon_name: modelData.icon
            tint: modelData.tint !== "" ? modelData.tint : Theme.accent
            onClicked: shortcuts.open_section(modelData.view)
        }
    }
}
