import QtQuick
import Melvo

// One large bold line naming what the listing below comes from.
Text {
    id: heading

    property int content_view: -1
    property int row_count: 0
    property real content_width: 0

    readonly property string heading_text: content_view === ViewKey.Folders ? qsTr("Carpetas locales")
        : content_view === ViewKey.Recent ? qsTr("Últimas reproducciones")
        : content_view === ViewKey.Favorites ? qsTr("Favoritos · ")
              + LabelTranslator.count_text(row_count, " canción", " canciones")
        : LabelTranslator.translate(CatalogKeys.view_text(content_view))

    x: Theme.px(36)
    width: Math.max(0, content_width - 2 * Theme.px(36))
    height: Theme.px(43)
    text: heading_text
    textFormat: Text.PlainText
    font.pixelSize: Theme.px(20)
    font.weight: Font.Bold
    color: Theme.ink_8
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
