import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "ActionButton"
    width: 1200
    height: 800
    visible: true
    when: windowShown

    Component {
        id: button_component
        ActionButton {
            x: 40
            y: 40
            width: 120
            height: 32
            tooltip: "Guardar tema"
            rest_fill: "#101010"
            hover_fill: "#202020"
            pressed_fill: "#303030"
            disabled_fill: "#404040"
        }
    }

    Component {
        id: spy_component
        SignalSpy { signalName: "triggered" }
    }

    Component { id: mini_player_button; MiniPlayerButton { width: 22; height: 22; icon_name: "next" } }
    Component { id: transport_button; TransportButton { width: 42; height: 46; icon_name: "previous"; icon_cap: 24 } }
    Component { id: player_bar_button; PlayerBarButton { width: 32; height: 32; icon_name: "shuffle" } }
    Component { id: toolbar_button; ToolbarButton { icon: "close" } }
    Component { id: settings_row_button; SettingsRowActionButton {} }
    Component { id: option_strip; OptionStrip { width: 120 } }
    Component { id: position_option; NotificationPositionOption { value: "top-right" } }
    Component { id: row_icon_button; RowIconButton { width: 28; height: 28; icon: "heart" } }
    Component { id: pager_button; PagerButton { width: 90; height: 30 } }
    Component { id: settings_search_hit; SettingsSearchResultRow { width: 160 } }
    Component { id: menu_entry; ContextMenuEntry { width: 180 } }
    Component { id: toolbar_chrome; TitleBar { width: 1100; height: 76 } }
    Component { id: suggestion_card; SuggestionCard { width: 300 } }
    Component { id: shelf_row; HomeShelfTrackRow { width: 500 } }
    Component {
        id: support_dialog
        SupportDialog {
            width: 900
            height: 700
            // The browser's part: each opening is counted, none fails.
            signal opened()
            function open_donation_page(): bool {
                opened()
                return true
            }
        }
    }

    // Each kind of button as its users configure it: what names it, the
    // signal its press raises, and (where it has one) what disables it. The
    // names differ from every other field, so a tooltip that showed the
    // accessible name or the label instead would fail. A kind pressed by a
    // double click presses nothing on a single one.
    function test_every_kind_presses_once_and_explains_itself_data() {
        return [
            { tag: "mini player", component: mini_player_button, signal_name: "activated",
              props: { label: "Siguiente", tooltip_text: "Siguiente canción" },
              off: { usable: false }, tooltip: "Siguiente canción", name: "Siguiente" },
            { tag: "transport", component: transport_button, signal_name: "activated",
              props: { label: "Canción anterior" }, off: { usable: false },
              tooltip: "Canción anterior", name: "Canción anterior" },
            { tag: "player bar", component: player_bar_button, signal_name: "activated",
              props: { tooltip: "Activar aleatorio", accessible_name: "Aleatorio" }, off: { button_enabled: false },
              tooltip: "Activar aleatorio", name: "Aleatorio" },
            { tag: "toolbar", component: toolbar_button, signal_name: "clicked",
              props: { tooltip: "Cerrar cola", text: "×" }, off: null, tooltip: "Cerrar cola", name: "Cerrar cola" },
            { tag: "settings row", component: settings_row_button, signal_name: "clicked",
              props: { text: "Exportar", tooltip: "Exportar preferencias" }, off: null,
              tooltip: "Exportar preferencias", name: "Exportar preferencias" },
            { tag: "choice strip", component: option_strip, signal_name: "clicked",
              props: { label: "Compacto", selected: true }, off: null, tooltip: "Compacto", name: "Compacto" },
            { tag: "position cell", component: position_option, signal_name: "clicked",
              props: { label: "Arriba a la derecha", current: "top-right" }, off: null,
              tooltip: "Arriba a la derecha", name: "Arriba a la derecha" },
            { tag: "row icon", component: row_icon_button, signal_name: "clicked",
              props: { tooltip_text: "Añadir a favoritos" }, off: { enabled_value: false },
              tooltip: "Añadir a favoritos", name: "Añadir a favoritos" },
            { tag: "pager", component: pager_button, signal_name: "clicked",
              props: { label: "Siguiente página", icon: "next" }, off: { enabled_value: false },
              tooltip: "Siguiente página", name: "Siguiente página" },
            { tag: "settings search hit", component: settings_search_hit, signal_name: "activated",
              face: "background", props: { label: "Temas" }, off: null, tooltip: "Temas", name: "Temas" },
            { tag: "menu entry without tooltip", component: menu_entry, signal_name: "activated",
              props: { text: "Añadir a la cola", detail: "Río Über" }, off: null, tooltip: null,
              name: "Añadir a la cola: Río Über" },
            { tag: "title bar theme toggle", component: toolbar_chrome, signal_name: "theme_toggle_clicked",
              face: "theme_toggle", props: { x: 0, y: 0 }, off: null,
              tooltip: "Cambiar entre tema claro y oscuro", name: "Cambiar a tema oscuro" },
            { tag: "home suggestion", component: suggestion_card, signal_name: "play_track",
              props: { title: "Corazón de Ñandú", reason: 1, song_key: 5000000011 }, off: { unavailable: true },
              tooltip: null, name: "Corazón de Ñandú" },
            { tag: "home shelf row", component: shelf_row, signal_name: "play_track", double_click: true,
              props: { title: "Último Tren", artist: "Los Niños Índigo", song_key: 12 }, off: { unavailable: true },
              tooltip: null, name: "Último Tren" },
            { tag: "donation", component: support_dialog, signal_name: "opened", face: "donation_button",
              props: { support_available: true }, off: { support_available: false },
              tooltip: "Continuar a PayPal", name: "Continuar a PayPal" }
        ]
    }

    function test_every_kind_presses_once_and_explains_itself(data) {
        mouseMove(tc, 390, 290)
        const props = Object.assign({ x: 40, y: 40 }, data.props)
        const host = createTemporaryObject(data.component, tc, props)
        verify(host !== null)
        const face = data.face ? findChild(host, data.face) : host
        verify(face instanceof ActionButton, "the kind is the one action button configured")
        const spy = createTemporaryObject(spy_component, tc, { target: host, signalName: data.signal_name })

        compare(face.Accessible.role, Accessible.Button)
        compare(face.Accessible.name, data.name)

        mouseMove(face, face.width / 2, face.height / 2)
        if (data.tooltip === null) {
            tryVerify(() => face.hovered, 5000, "the pointer is seen without a tooltip area")
            compare(face.tooltip_area, null)
        } else {
            tryVerify(() => face.tooltip_area !== null && face.tooltip_area.shown, 5000, "the tooltip opens on a rest")
            compare(face.tooltip_area.popup_item.text, data.tooltip)
        }

        const press = () => {
            if (data.double_click)
                mouseDoubleClickSequence(face, face.width / 2, face.height / 2)
            else
                mouseClick(face, face.width / 2, face.height / 2)
        }
        if (data.double_click) {
            mouseClick(face, face.width / 2, face.height / 2)
            compare(spy.count, 0, "a single click presses nothing")
        }
        press()
        compare(spy.count, 1, "one click, one press")
        face.Accessible.pressAction()
        compare(spy.count, 2, "the accessible press takes the same path")

        if (data.off === null)
            return
        for (const key in data.off)
            host[key] = data.off[key]
        press()
        face.Accessible.pressAction()
        compare(spy.count, 2, "a disabled button takes no click and no accessible press")
        if (data.tooltip !== null)
            verify(face.tooltip_area.has_hover, "and still explains itself")
        mouseMove(tc, 390, 290)
    }

    // A button with its fills, the pointer far away, and a spy on its presses.
    function make(props) {
        mouseMove(tc, 390, 290)
        const b = createTemporaryObject(button_component, tc, props || {})
        verify(b !== null)
        const spy = createTemporaryObject(spy_component, tc, { target: b })
        return { button: b, spy: spy }
    }

    function test_fill_follows_hover_and_press_data() {
        return [
            { tag: "lazy tooltip", lazy: true },
            { tag: "tooltip made with the button", lazy: false }
        ]
    }

    function test_fill_follows_hover_and_press(data) {
        const o = make({ lazy_tooltip: data.lazy })
        const b = o.button
        compare(b.tooltip_area === null, data.lazy, "a lazy tooltip waits for the first hover")
        verify(Qt.colorEqual(b.color, "#101010"))
        mouseMove(b, 60, 16)
        tryVerify(() => b.hovered)
        tryVerify(() => Qt.colorEqual(b.color, "#202020"))
        verify(b.tooltip_area !== null)
        compare(b.tooltip_area.objectName, "tooltip_area")
        compare(b.tooltip_area.text, "Guardar tema")
        mousePress(b, 60, 16)
        verify(b.pressed)
        verify(Qt.colorEqual(b.color, "#303030"))
        compare(o.spy.count, 0, "a press alone does not act")
        mouseRelease(b, 60, 16)
        compare(o.spy.count, 1)
        compare(o.spy.signalArguments[0][0], false, "a click is no key")
        mouseMove(tc, 390, 290)
        tryVerify(() => !b.hovered)
        tryVerify(() => Qt.colorEqual(b.color, "#101010"))
    }

    // A quick pair of clicks is two presses of a button, and one of a row
    // pressed by a double click.
    // The buttons whose fill fades on the curve their parts give,
    // cubic-bezier(0, 0, 0.58, 1), in place of the button's default ease.
    function test_fill_fades_on_the_standard_ease_out_curve_data() {
        return [
            { tag: "mini player", component: mini_player_button },
            { tag: "transport", component: transport_button },
            { tag: "player bar", component: player_bar_button },
            { tag: "library row icon", component: row_icon_button },
            { tag: "pager", component: pager_button }
        ]
    }

    function test_fill_fades_on_the_standard_ease_out_curve(data) {
        const button = createTemporaryObject(data.component, tc)
        verify(button !== null)
        compare(Array.from(button.fill_curve), [0, 0, 0.58, 1, 1, 1])
    }

    function test_quick_pair_of_clicks_data() {
        return [
            { tag: "button", double_click: false, presses: 2 },
            { tag: "row pressed by a double click", double_click: true, presses: 1 }
        ]
    }

    function test_quick_pair_of_clicks(data) {
        const o = make({ press_on_double_click: data.double_click })
        mouseDoubleClickSequence(o.button, 60, 16)
        compare(o.spy.count, data.presses)
    }

    function test_disabled_button_explains_itself_and_takes_nothing() {
        const o = make({ button_enabled: false, keyboard_focusable: true })
        const b = o.button
        verify(Qt.colorEqual(b.color, "#404040"))
        mouseMove(b, 60, 16)
        tryVerify(() => b.tooltip_area.has_hover, 5000, "the tooltip still sees the pointer")
        mouseClick(b, 60, 16)
        b.Accessible.pressAction()
        b.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, 0)
        verify(Qt.colorEqual(b.color, "#404040"), "no hover or press fill while disabled")
        b.button_enabled = true
        b.Accessible.pressAction()
        compare(o.spy.count, 1)
    }

    function test_keys_press_a_focused_button_once_per_press_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, text: "\r" },
            { tag: "Enter", key: Qt.Key_Enter, text: "\r" },
            { tag: "Space", key: Qt.Key_Space, text: " " }
        ]
    }

    function test_keys_press_a_focused_button_once_per_press(data) {
        const o = make({ keyboard_focusable: true })
        const b = o.button
        verify(b.activeFocusOnTab)
        compare(b.border.width, 0)
        b.forceActiveFocus()
        compare(b.border.width, 1, "the focus ring")
        verify(Qt.colorEqual(b.border.color, Theme.accent))
        test_keys.hold(b.Window.window, data.key, data.text, 3)
        compare(o.spy.count, 1, "held keys repeat nothing")
        compare(o.spy.signalArguments[0][0], true)
        keyClick(Qt.Key_A)
        compare(o.spy.count, 1, "other keys pass on")
    }

    function test_button_off_the_tab_chain_takes_no_keys() {
        const o = make({ keyboard_focusable: false })
        o.button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, 0)
    }

    Component { id: holder_component; Item { width: 10; height: 10; activeFocusOnTab: true } }

    // A click leaves the keyboard where it was, on a button Tab reaches
    // too; Tab then gives it to that button and Space presses it.
    function test_click_leaves_the_keyboard_where_it_was_data() {
        return [
            { tag: "focusable", focusable: true },
            { tag: "off the tab chain", focusable: false }
        ]
    }

    function test_click_leaves_the_keyboard_where_it_was(data) {
        const holder = createTemporaryObject(holder_component, tc)
        holder.forceActiveFocus()
        const o = make({ keyboard_focusable: data.focusable })
        mouseClick(o.button, 10, 10)
        compare(o.spy.count, 1)
        verify(holder.activeFocus, "the keyboard stayed")
        verify(!o.button.activeFocus)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, 1, "Space is not the button's")
        keyClick(Qt.Key_Tab)
        compare(o.button.activeFocus, data.focusable)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, data.focusable ? 2 : 1)
    }

    function test_accessible_button_data() {
        return [
            { tag: "named by its tooltip", props: {}, name: "Guardar tema" },
            { tag: "own accessible name", props: { accessible_name: "Guardar el tema actual" },
              name: "Guardar el tema actual" }
        ]
    }

    function test_accessible_button(data) {
        const o = make(data.props)
        compare(o.button.Accessible.role, Accessible.Button)
        compare(o.button.Accessible.name, data.name)
        o.button.Accessible.pressAction()
        compare(o.spy.count, 1)
        compare(o.spy.signalArguments[0][0], false)
    }
}
