import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "ThemeEditor"
    when: windowShown

    readonly property var default_texts: ["#2877ef", "#3788f5", "#4a91f5", "#4a91f5", "#4a91f5"]
    readonly property var saved_texts: ["#112233", "#445566", "#778899", "#aabbcc", "#ddeeff"]

    SettingsPageWindows { id: windows }

    Component {
        id: gallery_component
        ThemeGallery {
            width: 1000
            theme_mode: "light"
        }
    }

    Component {
        id: field_component
        ColorPickerField {
            x: 320
            y: 20
            width: 300
            height: 37
            label: "Cola"
            fallback_color: "#123456"
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1300
        height: 1300
        visible: true
    }

    SignalSpy { id: spy }

    function listen(target, signal_name) {
        spy.target = null
        spy.signalName = signal_name
        spy.target = target
        spy.clear()
    }

    function sent() {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push(Array.from(spy.signalArguments[i]).join(","))
        return out
    }

    // The slots as the settings side names them: file names or the
    // untranslated built-in names.
    function init() {
        windows.drop()
        BackgroundState.slot = 0
        BackgroundState.slot_names = ["Azul nocturno", "Cian y rosa"]
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        Theme.deep_dark = false
        Theme.custom_palette = false
        test_language.set_english(false)
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // The item named below `root`, also inside repeaters, which findChild does not see.
    function item_named(root, object_name) {
        if (root.objectName === object_name)
            return root
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = item_named(kids[i], object_name)
            if (found)
                return found
        }
        return null
    }

    function shown_texts(root) {
        let found = []
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const kid = kids[i]
            if (kid.visible === false)
                continue
            if (kid instanceof Text && kid.text !== "")
                found.push(kid.text)
            found = found.concat(shown_texts(kid))
        }
        return found
    }

    function make_gallery(props) {
        const window_state = windows.make({})
        const gallery = createTemporaryObject(gallery_component, stage.contentItem,
                                              Object.assign({ window_state: window_state }, props || {}))
        verify(gallery !== null)
        return gallery
    }

    function click_row_button(row) {
        mouseClick(child(row, "row_button"))
    }

    // Replaces the text of a text box with keys typed by the user.
    function type_into(box, keys) {
        stage.requestActivate()
        tryVerify(() => stage.active)
        box.forceActiveFocus()
        tryVerify(() => box.activeFocus)
        box.selectAll()
        for (const key of keys)
            keyClick(key)
    }

    function open_editor(gallery) {
        click_row_button(child(gallery, "create_theme_row"))
        const editor = item_named(gallery, "palette_editor")
        verify(editor !== null, "the editor opened")
        // Laid out under the row that opened it.
        const opener = child(gallery, "component_editor_row")
        tryVerify(() => editor.y > opener.y)
        return editor
    }

    function row_texts(editor) {
        const texts = []
        for (let i = 0; i < 5; ++i)
            texts.push(editor.row(i).hex_text)
        return texts
    }

    // ---- the gallery ----

    function test_marked_card_follows_the_look_data() {
        return [
            { tag: "light", mode: "light", classic: false, dark: false, custom: false, marked: ["theme-light"] },
            { tag: "system, light desktop", mode: "system", classic: false, dark: false, custom: false, marked: ["theme-light"] },
            { tag: "system, dark desktop", mode: "system", classic: false, dark: true, custom: false, marked: ["theme-dark"] },
            { tag: "system with the classic look", mode: "system", classic: true, dark: true, custom: false, marked: ["theme-classic"] },
            { tag: "a custom palette unmarks the plain looks", mode: "light", classic: false, dark: false, custom: true, marked: [] },
            { tag: "midnight", mode: "midnight", classic: false, dark: true, custom: false, marked: ["theme-midnight"] },
            { tag: "classic light whatever the mode", mode: "dark", classic: true, dark: false, custom: true, marked: ["theme-classic-light"] },
            { tag: "transparent despite custom and classic", mode: "transparent", classic: true, dark: true, custom: true,
              marked: ["theme-classic", "theme-transparent"] },
            { tag: "an unknown mode marks nothing", mode: "Dark", classic: false, dark: true, custom: false, marked: [] },
            { tag: "an empty mode marks nothing", mode: "", classic: false, dark: false, custom: false, marked: [] },
        ]
    }

    function test_marked_card_follows_the_look(data) {
        const gallery = make_gallery({ theme_mode: data.mode, classic_look: data.classic, dark: data.dark,
                                       custom_palette_active: data.custom })
        const marked = []
        for (const card of gallery.cards) {
            if (item_named(gallery, "theme_card_" + card.key).active)
                marked.push(card.key)
        }
        compare(JSON.stringify(marked), JSON.stringify(data.marked))
    }

    function test_cards_send_their_theme_and_the_answer_moves_the_mark() {
        const gallery = make_gallery({ theme_mode: "light" })
        listen(gallery, "action")
        for (const card of gallery.cards) {
            if (card.key !== "theme-light")
                mouseClick(child(item_named(gallery, "theme_card_" + card.key), "theme_apply_button"))
        }
        compare(JSON.stringify(sent()), JSON.stringify([SettingsAction.ThemeDark, SettingsAction.ThemeMidnight,
                                                        SettingsAction.ThemeClassic, SettingsAction.ThemeClassicLight,
                                                        SettingsAction.ThemeTransparent].map(String)))
        verify(item_named(gallery, "theme_card_theme-light").active, "the mark waits for the window")
        gallery.theme_mode = "dark"
        gallery.dark = true
        verify(!item_named(gallery, "theme_card_theme-light").active)
        verify(item_named(gallery, "theme_card_theme-dark").active)
    }

    function test_card_strip_shares_its_width_or_scrolls_data() {
        return [
            { tag: "wide: six cards of 155 px", percent: 100, width: 1000, scrolls: false, height: 236, row: 1000, card: 155 },
            { tag: "narrow: scrolls over 940 px", percent: 100, width: 700, scrolls: true, height: 250, row: 940, card: 145 },
            { tag: "150 %: the row needs 1410 px", percent: 150, width: 1000, scrolls: true, height: 375, row: 1410, card: 217.5 },
            { tag: "no width counts as 50 px", percent: 100, width: 0, scrolls: true, height: 250, row: 940, card: 145 },
        ]
    }

    function test_card_strip_shares_its_width_or_scrolls(data) {
        Theme.interface_scale_percent = data.percent
        const gallery = make_gallery({ width: data.width })
        const strip = child(gallery, "theme_card_strip")
        compare(strip.scrolls, data.scrolls)
        compare(child(strip, "theme_card_scroll_bar").visible, data.scrolls)
        fuzzyCompare(strip.height, data.height, 0.01)
        fuzzyCompare(strip.contentWidth, data.row, 0.01)
        fuzzyCompare(item_named(gallery, "theme_card_theme-dark").width, data.card, 0.01)
        verify(strip.width >= Theme.px(50))
    }

    function test_background_section_exists_only_in_the_transparent_mode() {
        const gallery = make_gallery({ theme_mode: "transparent" })
        const follow = child(gallery, "follow_system_row")
        const section = item_named(gallery, "background_gallery")
        verify(section !== null)
        fuzzyCompare(section.y, follow.y + follow.height + Theme.px(12), 0.01)
        const create_row = child(gallery, "create_theme_row")
        const low = create_row.y
        const moved_by = section.height + Theme.px(12)
        gallery.theme_mode = "dark"
        verify(item_named(gallery, "background_gallery") === null)
        tryVerify(() => Math.abs(create_row.y - (low - moved_by)) < 0.01, 5000, "the rows below move up")
        gallery.theme_mode = "transparent"
        verify(item_named(gallery, "background_gallery") !== null, "a new section for the mode")
    }

    // The colour's text box takes the theme's colours, light and dark alike:
    // its text stands out from its own fill, and in the dark theme the box
    // is dark, not the standard white.
    function test_colour_box_follows_the_theme_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
    }
    function test_colour_box_follows_the_theme(data) {
        Theme.dark_mode = data.dark
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        const box = findChild(field, "colour_text")
        const fill = findChild(field, "colour_text_background")
        verify(fill !== null)
        compare(box.color, Theme.ink_7)
        compare(fill.color, Theme.surface_7)
        const lightness = c => 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
        verify(Math.abs(lightness(box.color) - lightness(fill.color)) > 0.4,
               "text " + box.color + " on " + fill.color)
        if (data.dark)
            verify(lightness(fill.color) < 0.35, "a light box in the dark theme: " + fill.color)
    }

    function test_palette_editor_opens_with_five_texts_and_its_buttons() {
        const gallery = make_gallery({ palette_texts: ["#112233", "#445566", "#778899", "#aabbcc"] })
        const create_row = child(gallery, "create_theme_row")
        const editor_row = child(gallery, "component_editor_row")
        click_row_button(create_row)
        verify(item_named(gallery, "palette_editor") === null, "four texts open nothing")
        compare(editor_row.action_text, "Cerrar editor")
        gallery.palette_texts = saved_texts
        verify(item_named(gallery, "palette_editor") !== null, "the fifth text opens it without a click")
        click_row_button(create_row)
        verify(item_named(gallery, "palette_editor") !== null, "a second press keeps it open")
        click_row_button(editor_row)
        verify(item_named(gallery, "palette_editor") === null)
        compare(editor_row.action_text, "Abrir editor")
        click_row_button(editor_row)
        verify(item_named(gallery, "palette_editor") !== null)
        gallery.palette_texts = saved_texts.concat(["#000000"])
        verify(item_named(gallery, "palette_editor") === null, "six texts close it")
    }

    function test_gallery_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Elige un estilo visual o crea una variante personalizada. La distribución se configura en Apariencia.",
                                                  "Galería de temas", "Claro", "Oscuro", "Midnight", "Clásico", "Clásico Light",
                                                  "Atmósfera", "Personalización", "Fondos de Atmósfera", "Fondo 1", "Fondo 2",
                                                  "Azul nocturno", "Cian y rosa", "En uso", "Usar", "Elegir imagen",
                                                  "Restaurar fondo en uso", "Color de acento por componente (#RRGGBB)",
                                                  "Barra lateral", "Biblioteca", "Reproductor", "Cola", "Controles",
                                                  "Guardar tema", "Restaurar paleta"] },
            { tag: "en", english: true, texts: ["Choose a visual style or create a custom variant. Adjust the layout in Appearance.",
                                                 "Theme gallery", "Light", "Dark", "Midnight", "Classic", "Classic Light",
                                                 "Atmosphere", "Customization", "Atmosphere backgrounds", "Background 1", "Background 2",
                                                 "Midnight blue", "Cyan and pink", "In use", "Use", "Choose image",
                                                 "Reset current background", "Accent color by component (#RRGGBB)",
                                                 "Sidebar", "Library", "Player", "Queue", "Controls", "Save theme", "Reset palette"] },
        ]
    }

    function test_gallery_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const gallery = make_gallery({ theme_mode: "transparent", custom_palette_active: true, palette_texts: saved_texts })
        open_editor(gallery)
        const shown = shown_texts(gallery)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    // ---- the palette editor ----

    function test_editor_rows_start_from_the_look_or_the_saved_palette() {
        const gallery = make_gallery({ palette_texts: saved_texts })
        const editor = open_editor(gallery)
        compare(JSON.stringify(row_texts(editor)), JSON.stringify(default_texts))
        verify(item_named(editor, "palette_reset_button") === null, "no reset without a custom palette")
        fuzzyCompare(child(editor, "save_palette_button").width, gallery.content_width - 32, 0.01)

        gallery.custom_palette_active = true
        compare(JSON.stringify(row_texts(editor)), JSON.stringify(saved_texts))
        const reset = item_named(editor, "palette_reset_button")
        verify(reset !== null)
        const save = child(editor, "save_palette_button")
        fuzzyCompare(save.width + reset.width + 8, gallery.content_width - 32, 0.01)
        fuzzyCompare(reset.x, save.x + save.width + 8, 0.01)
        fuzzyCompare(reset.width - reset.natural_width, save.width - save.natural_width, 1, "the room left is shared equally")
    }

    function test_save_passes_the_texts_as_typed_and_reset_sends_the_default() {
        const gallery = make_gallery({ custom_palette_active: true, palette_texts: saved_texts })
        const editor = open_editor(gallery)
        type_into(child(editor.row(2), "colour_text"), [Qt.Key_A, Qt.Key_B, Qt.Key_C])
        listen(gallery, "save_palette")
        mouseClick(child(editor, "save_palette_button"))
        compare(JSON.stringify(sent()), JSON.stringify(["#112233,#445566,abc,#aabbcc,#ddeeff"]))
        compare(editor.row(2).hex_text, "abc", "nothing is refused or rewritten here")
        listen(gallery, "action")
        mouseClick(item_named(editor, "palette_reset_button"))
        mouseClick(item_named(editor, "palette_reset_button"))
        compare(JSON.stringify(sent()), JSON.stringify([SettingsAction.ThemeDefault, SettingsAction.ThemeDefault].map(String)))
    }

    function test_a_change_of_look_rewrites_only_the_rows_whose_colour_changes() {
        const gallery = make_gallery({ palette_texts: saved_texts })
        const editor = open_editor(gallery)
        for (const i of [0, 1])
            type_into(child(editor.row(i), "colour_text"), [Qt.Key_F])
        Theme.dark_mode = true
        compare(JSON.stringify(row_texts(editor)), JSON.stringify(["f", "f", "#4a91f5", "#4a91f5", "#4a91f5"]),
                "light to dark changes no colour")
        Theme.dark_mode = false
        Theme.classic_look = true
        compare(JSON.stringify(row_texts(editor)), JSON.stringify(["f", "#b82760", "#067584", "#067584", "#067584"]))
    }

    function test_editor_sizes_at_150_percent() {
        Theme.interface_scale_percent = 150
        const editor = open_editor(make_gallery({ palette_texts: saved_texts }))
        fuzzyCompare(editor.row(0).height, 55.5, 0.01)
        fuzzyCompare(editor.row(0).x, 8, 0.01)
        fuzzyCompare(child(editor, "save_palette_button").height, 48, 0.01)
        fuzzyCompare(child(editor, "save_palette_button").y, 8, 0.01)
    }

    // ---- the colour field and its picker ----

    function test_swatch_shows_the_text_or_the_fallback_data() {
        return [
            { tag: "bare digits", text: "2877ef", colour: "#2877ef" },
            { tag: "upper case", text: "#2877EF", colour: "#2877ef" },
            { tag: "spaces around", text: "  #2877ef \t", colour: "#2877ef" },
            { tag: "two signs", text: "##2877ef", colour: "#123456" },
            { tag: "five digits", text: "#2877e", colour: "#123456" },
            { tag: "seven digits", text: "#2877eff", colour: "#123456" },
            { tag: "not hex", text: "#2877eg", colour: "#123456" },
            { tag: "empty", text: "", colour: "#123456" },
            { tag: "a lone sign", text: "#", colour: "#123456" },
        ]
    }

    function test_swatch_shows_the_text_or_the_fallback(data) {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: data.text })
        compare(PaletteTools.color_hex(child(field, "colour_swatch").color), data.colour)
        compare(field.hex_text, data.text, "the text stays as typed")
    }

    function test_picker_starts_from_the_colour_shown_data() {
        return [
            { tag: "grey", text: "#808080", hue: 0, saturation: 0, brightness: 128 / 255 },
            { tag: "yellow: red wins the tie", text: "#FFFF00", hue: 60, saturation: 1, brightness: 1 },
            { tag: "magenta", text: "#ff00ff", hue: 300, saturation: 1, brightness: 1 },
            { tag: "an invalid text starts from the fallback", text: "xyz", hue: 210, saturation: 68 / 86, brightness: 86 / 255 },
        ]
    }

    function test_picker_starts_from_the_colour_shown(data) {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: data.text })
        field.hue = 123
        mouseClick(child(field, "colour_swatch"))
        verify(field.picker_popup !== null)
        tryVerify(() => field.picker_popup.opened)
        fuzzyCompare(field.hue, data.hue, 0.01)
        fuzzyCompare(field.saturation, data.saturation, 0.001)
        fuzzyCompare(field.brightness, data.brightness, 0.001)
    }

    function test_working_colour_data() {
        return [
            { tag: "red", hue: 0, saturation: 1, brightness: 1, colour: "#ff0000" },
            { tag: "360 is 0", hue: 360, saturation: 1, brightness: 1, colour: "#ff0000" },
            { tag: "-30 is 330", hue: -30, saturation: 1, brightness: 1, colour: "#ff007f" },
            { tag: "half a step rounds down", hue: 30, saturation: 1, brightness: 1, colour: "#ff7f00" },
            { tag: "90", hue: 90, saturation: 1, brightness: 1, colour: "#7fff00" },
            { tag: "grey of 127.5", hue: 0, saturation: 0, brightness: 0.5, colour: "#7f7f7f" },
            { tag: "out of range is clamped", hue: 240, saturation: 2, brightness: -1, colour: "#000000" },
        ]
    }

    function test_working_colour(data) {
        const field = createTemporaryObject(field_component, stage.contentItem)
        compare(PaletteTools.color_hex(field.picked_color), "#000000", "black before the picker opens")
        field.hue = data.hue
        field.saturation = data.saturation
        field.brightness = data.brightness
        compare(PaletteTools.color_hex(field.picked_color), data.colour)
        compare(PaletteTools.color_hex(field.hsv_color(data.hue, 1, 1)),
                PaletteTools.color_hex(field.hsv_color(data.hue + 360, 1, 1)))
    }

    function test_picking_and_using_a_colour() {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        mouseClick(child(field, "colour_swatch"))
        const popup = field.picker_popup
        tryVerify(() => popup.opened)
        fuzzyCompare(popup.width, 282, 0.01)
        fuzzyCompare(popup.height, 249, 0.01)
        const area = item_named(popup.contentItem, "picker_area")
        const bar = item_named(popup.contentItem, "picker_hue_bar")
        // Dragging past the area's edges stops at them.
        mousePress(area, 10, 10)
        mouseMove(area, area.width + 40, area.height + 40)
        mouseRelease(area, area.width + 40, area.height + 40)
        compare(field.saturation, 1)
        compare(field.brightness, 0)
        fuzzyCompare(popup.cursor_x, popup.inner_width - 12, 0.01)
        fuzzyCompare(popup.cursor_y, 134 - 12, 0.01)
        mousePress(area, 20, 20)
        mouseMove(area, -30, -30)
        mouseRelease(area, -30, -30)
        compare(field.saturation, 0)
        compare(field.brightness, 1)
        compare(popup.cursor_x, 0)
        mouseClick(bar, bar.width - 1, 5)
        fuzzyCompare(field.hue, (bar.width - 1) / bar.width * 359.99, 0.01)
        mousePress(bar, 5, 5)
        mouseMove(bar, bar.width + 50, 5)
        mouseRelease(bar, bar.width + 50, 5)
        compare(field.hue, 359.99)
        compare(field.hex_text, "#2877ef", "the text waits for Usar color")

        // Pure red, then used.
        mouseClick(bar, 0, 5)
        mousePress(area, area.width - 1, 0)
        mouseRelease(area, area.width - 1, 0)
        field.saturation = 1
        compare(item_named(popup.contentItem, "picker_hex").text, "#ff0000")
        mouseClick(item_named(popup.contentItem, "use_color_button"))
        compare(field.hex_text, "#ff0000")
        compare(PaletteTools.color_hex(child(field, "colour_swatch").color), "#ff0000")
        compare(field.picker_popup, null)
        tryVerify(() => !popup || !popup.visible)
    }

    function test_field_and_picker_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Color hexadecimal de Cola", "Elegir color de Cola", "Elegir color · Cola",
                                                  "Usar color"] },
            { tag: "en", english: true, texts: ["Hex color for Cola", "Choose color for Cola", "Choose color · Cola",
                                                 "Use color"] },
        ]
    }

    function test_field_and_picker_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        mouseClick(child(field, "colour_swatch"))
        const popup = field.picker_popup
        tryVerify(() => popup.opened)
        const use = item_named(popup.contentItem, "use_color_button")
        compare(JSON.stringify([field.hex_accessible_label, field.swatch_accessible_label,
                                item_named(popup.contentItem, "picker_title").text, use.text]),
                JSON.stringify(data.texts))
        compare(child(use, "text_button_tooltip").text, use.text, "the tooltip repeats the label")
    }

    function test_picker_stays_inside_the_window_beside_its_left_edge() {
        const field = createTemporaryObject(field_component, stage.contentItem, { x: 0, width: 200 })
        mouseClick(child(field, "colour_swatch"))
        const popup = field.picker_popup
        tryVerify(() => popup.opened)
        compare(popup.contentItem.mapToItem(stage.contentItem, 0, 0).x, 0)
    }

    function test_opening_twice_keeps_one_picker_and_an_outside_click_writes_nothing() {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        const swatch = child(field, "colour_swatch")
        mouseClick(swatch)
        const first = field.picker_popup
        tryVerify(() => first.opened)
        field.open_picker()
        const second = field.picker_popup
        verify(second !== first)
        tryVerify(() => !first || !first.visible)
        tryVerify(() => second.opened)
        field.saturation = 0
        mouseClick(stage.contentItem, 5, stage.height - 5)
        tryVerify(() => !second || !second.visible)
        compare(field.hex_text, "#2877ef")
    }

    // Escape closes the picker as a click outside does, without writing,
    // while the keyboard stays where it was before it opened.
    function test_escape_closes_the_picker_and_writes_nothing() {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        stage.requestActivate()
        tryVerify(() => stage.active)
        stage.contentItem.forceActiveFocus()
        mouseClick(child(field, "colour_swatch"))
        const picker = field.picker_popup
        tryVerify(() => picker.opened)
        verify(stage.contentItem.activeFocus, "the keyboard stayed")
        field.saturation = 0
        keyClick(Qt.Key_Escape)
        tryVerify(() => !picker || !picker.visible)
        compare(field.hex_text, "#2877ef")
    }

    function test_a_new_value_replaces_what_was_typed() {
        const field = createTemporaryObject(field_component, stage.contentItem, { hex_value: "#2877ef" })
        type_into(child(field, "colour_text"), [Qt.Key_X])
        compare(field.hex_text, "x")
        field.hex_value = "#000000"
        compare(field.hex_text, "#000000")
    }

    function test_picker_of_a_destroyed_field_goes_with_it() {
        const field = field_component.createObject(stage.contentItem, { hex_value: "#2877ef" })
        mouseClick(child(field, "colour_swatch"))
        const popup = field.picker_popup
        tryVerify(() => popup.opened)
        field.destroy()
        tryVerify(() => popup === null || !popup.visible)
    }

    function test_field_sizes_at_150_percent() {
        Theme.interface_scale_percent = 150
        const field = createTemporaryObject(field_component, stage.contentItem)
        fuzzyCompare(field.min_width, 234, 0.01)
        fuzzyCompare(child(field, "colour_swatch").width, 51, 0.01)
        compare(child(field, "colour_swatch").border.width, 1)
    }

    // ---- the text buttons and the background section ----

    function test_text_buttons_take_no_focus_and_show_their_label_as_a_tooltip() {
        test_language.set_english(true)
        const gallery = make_gallery({ palette_texts: saved_texts, custom_palette_active: true })
        const editor = open_editor(gallery)
        const save = child(editor, "save_palette_button")
        listen(gallery, "save_palette")
        verify(!save.activeFocusOnTab, "Tab passes it by")
        stage.requestActivate()
        tryVerify(() => stage.active)
        const tip = child(save, "text_button_tooltip")
        mouseMove(stage.contentItem, 2, 2)
        mouseMove(save, 10, 10)
        tryVerify(() => tip.popup_item !== null, 3000)
        compare(tip.popup_item.text, "Save theme")
        mouseClick(save, 10, 10)
        compare(spy.count, 1)
        verify(!save.activeFocus, "a click does not focus it")
        verify(tip.popup_item !== null, "a click leaves the tooltip open")
        save.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(spy.count, 1, "keys never press it")
        mouseMove(stage.contentItem, 2, 2)
        tryVerify(() => tip.popup_item === null)
    }

    function test_background_cards_send_their_slot() {
        const gallery = make_gallery({ theme_mode: "transparent" })
        const section = item_named(gallery, "background_gallery")
        const first = item_named(section, "background_card_0")
        const second = item_named(section, "background_card_1")
        compare(JSON.stringify([first.title, first.description, first.action_text, second.title, second.description,
                                second.action_text]),
                JSON.stringify(["Fondo 1", "Azul nocturno", "En uso", "Fondo 2", "Cian y rosa", "Usar"]))
        listen(gallery, "action")
        click_row_button(second)
        mouseClick(child(first, "row_secondary_button"))
        click_row_button(first)
        mouseClick(child(section, "background_reset_button"))
        compare(JSON.stringify(sent()), JSON.stringify([SettingsAction.BackgroundUse2, SettingsAction.BackgroundPick1,
                                                        SettingsAction.BackgroundUse1, SettingsAction.BackgroundReset]
                                                       .map(String)))
        BackgroundState.slot = 1
        compare(JSON.stringify([first.action_text, second.action_text]), JSON.stringify(["Usar", "En uso"]))
        BackgroundState.slot_names = ["Azul nocturno", "<b>playa</b>.png"]
        const renamed = item_named(section, "background_card_1")
        compare(renamed.description, "<b>playa</b>.png")
        compare(child(renamed, "row_description").textFormat, Text.PlainText, "a file name is never markup")
        BackgroundState.slot_names = []
        verify(item_named(section, "background_card_0") === null)
        const reset = child(section, "background_reset_button")
        test_language.set_english(true)
        fuzzyCompare(reset.width, reset.natural_width, 0.01)
    }
}
