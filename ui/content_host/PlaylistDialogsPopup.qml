pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The dialog of the host's pending playlist action: create, rename, delete,
// or save the playing collection as a playlist. It closes only when the
// action is emptied (cancel, Escape, or a completed confirmation); what the
// user types lives in the host, so a replaced dialog keeps it. An action
// belongs to the view and collection it was asked for in: when the host
// turns to another, the action is dropped as Cancel drops it, so nothing is
// saved to or deleted from a playlist the user no longer sees.
Popup {
    id: popup

    property MainContentHost host: null

    readonly property real s: Theme.scale
    readonly property string action: host ? host.playlist_action : ""
    readonly property bool full_form: host ? host.full_playlist_form : false
    readonly property string dialog_title: action === "delete" ? qsTr("Eliminar PlayList")
        : action === "create" ? qsTr("Crear PlayList")
        : action === "collection" ? qsTr("Guardar como PlayList")
        : qsTr("Editar PlayList")
    readonly property string confirm_label: action === "delete" ? qsTr("Eliminar PlayList") : qsTr("Guardar PlayList")
    readonly property string cancel_label: qsTr("Cancelar")
    readonly property real host_width: host ? host.width : 0

    function confirm_clicked() {
        host?.confirm_playlist_action()
    }

    function cancel_clicked() {
        if (host)
            host.playlist_action = ""
    }

    parent: host
    width: Math.min(host_width, 410 * s)
    height: (full_form ? 286 : 170) * s
    x: (host_width - width) / 2
    y: 104 * s
    margins: 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.NoAutoClose
    enter: null
    exit: null

    Connections {
        target: popup.host
        function onContent_viewChanged() { popup.cancel_clicked() }
        function onFilter_categoryChanged() { popup.cancel_clicked() }
        function onFilter_valueChanged() { popup.cancel_clicked() }
        function onShown_playlist_idChanged() { popup.cancel_clicked() }
    }

    background: Rectangle {
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: 10 * popup.s
    }

    // A child, not the content item itself: its parts have ids. It holds
    // the keyboard while no field does, so that Escape, which no field
    // takes, reaches it and cancels.
    Item {
        objectName: "PlaylistDialogsLayer"
        width: popup.width
        height: popup.height
        focus: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Escape)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                popup.cancel_clicked()
        }

        // Packed from the top, 16 px in from every edge and 12 px between
        // rows; what the card's fixed height leaves over stays below the
        // buttons.
        Column {
            id: rows
            x: 16 * popup.s
            y: 16 * popup.s
            width: Math.max(0, popup.width - 32 * popup.s)
            spacing: 12 * popup.s

            Text {
                id: title
                objectName: "dialog_title"
                width: rows.width
                text: popup.dialog_title
                font.pixelSize: 20 * popup.s
                font.weight: Font.Bold
                color: Theme.ink_7
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Repeater {
                model: popup.action === "delete" ? 1 : 0
                delegate: Text {
                    objectName: "delete_question"
                    width: rows.width
                    // The open playlist, the one the delete acts on.
                    text: qsTr("¿Eliminar la PlayList «") + (popup.host ? popup.host.shown_playlist_name : "")
                        + qsTr("»? Los archivos de música se conservarán.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13 * popup.s
                    color: Theme.ink_4
                }
            }

            Repeater {
                model: popup.action !== "delete" ? 1 : 0
                delegate: PlaylistDialogField {
                    objectName: "name_field"
                    width: rows.width
                    placeholder: qsTr("Nombre de la PlayList")
                    text: popup.host ? popup.host.playlist_name_input : ""
                    onEdited: (value) => { if (popup.host) popup.host.playlist_name_input = value }
                    onAccepted: popup.confirm_clicked()
                    Component.onCompleted: take_focus()
                }
            }

            Repeater {
                model: popup.full_form ? 1 : 0
                delegate: PlaylistDialogField {
                    objectName: "description_field"
                    width: rows.width
                    placeholder: qsTr("Descripción (opcional)")
                    text: popup.host ? popup.host.playlist_description_input : ""
                    // Return here does not save: only the name field and the
                    // confirm button do.
                    onEdited: (value) => { if (popup.host) popup.host.playlist_description_input = value }
                }
            }

            Repeater {
                model: popup.full_form ? 1 : 0
                delegate: PlaylistCoverEditor {
                    objectName: "cover_editor"
                    width: rows.width
                    cover_preview: popup.host ? popup.host.playlist_cover_pending : undefined
                    cover_loading: popup.host ? popup.host.playlist_cover_loading : false
                    dialog_generation: popup.host ? popup.host.playlist_dialog_revision : 0
                    onPick_cover_image: (generation) => { popup.host?.pick_cover_image(generation) }
                    onClear_pending_cover: popup.host?.clear_pending_cover()
                }
            }

            // Cancel, then the confirm button, flush with the right edge.
            Item {
                objectName: "dialog_buttons"
                width: rows.width
                height: 32 * popup.s

                Row {
                    anchors.right: parent.right
                    spacing: 8 * popup.s

                    PlaylistDialogButton {
                        objectName: "cancel_button"
                        label: popup.cancel_label
                        onClicked: popup.cancel_clicked()
                    }

                    PlaylistDialogButton {
                        objectName: "confirm_button"
                        label: popup.confirm_label
                        onClicked: popup.confirm_clicked()
                    }
                }
            }
        }
    }
}
