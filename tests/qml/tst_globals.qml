import QtQuick
import QtTest
import Melvo

TestCase {
    name: "Globals"

    function cleanup() {
        Theme.classic_look = false
        Theme.dark_mode = false
        Theme.deep_dark = false
        Theme.interface_scale_percent = 100
    }

    function test_parse_color_data() {
        return [
            { tag: "hash and mixed case", text: "#1a2B3c", expected: "#1a2b3c" },
            { tag: "spaces around", text: "  #1a2B3c \t", expected: "#1a2b3c" },
            { tag: "no hash", text: "1a2b3c", expected: "#1a2b3c" },
            { tag: "five digits", text: "#1a2b3", expected: "#010203" },
            { tag: "seven digits", text: "#1a2b3cd", expected: "#010203" },
            { tag: "empty", text: "", expected: "#010203" },
            { tag: "two hashes", text: "##1a2b3c", expected: "#010203" },
            { tag: "alpha digits", text: "#ff1a2b3c", expected: "#010203" },
            { tag: "not hex", text: "#1a2b3g", expected: "#010203" },
            { tag: "inner space", text: "#1a2 b3c", expected: "#010203" }
        ]
    }

    function test_parse_color(data) {
        const parsed = PaletteTools.parse_color(data.text, "#010203")
        compare(PaletteTools.color_hex(parsed), data.expected)
        compare(parsed.a, 1)
    }

    function test_color_hex_drops_alpha_and_writes_lower_case() {
        compare(PaletteTools.color_hex(Qt.rgba(1, 0, 0.5, 0.25)), "#ff0080")
        compare(PaletteTools.color_hex("#ABCDEF"), "#abcdef")
    }

    function test_default_palette_data() {
        return [
            { tag: "modern light", classic: false, dark: false, deep: false,
              expected: ["#2877ef", "#3788f5", "#4a91f5", "#4a91f5", "#4a91f5"] },
            { tag: "midnight", classic: false, dark: true, deep: true,
              expected: ["#2877ef", "#3788f5", "#9e97ff", "#9e97ff", "#9e97ff"] },
            { tag: "classic light", classic: true, dark: false, deep: false,
              expected: ["#2877ef", "#b82760", "#067584", "#067584", "#067584"] },
            { tag: "classic dark", classic: true, dark: true, deep: false,
              expected: ["#2877ef", "#f7488b", "#08d5e6", "#08d5e6", "#08d5e6"] }
        ]
    }

    function test_default_palette(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        Theme.deep_dark = data.deep
        const palette = PaletteTools.default_palette
        compare(palette.length, 5)
        for (let i = 0; i < 5; ++i)
            compare(PaletteTools.color_hex(palette[i]), data.expected[i], "entry " + i)
    }

    Component {
        id: bound_component
        Rectangle {
            color: Theme.window_background
            width: Theme.px(212)
            border.color: SurfaceTones.tone_a
        }
    }

    function test_bindings_follow_theme_inputs() {
        const rect = createTemporaryObject(bound_component, this)
        compare(rect.color, "#f2f6fc")
        compare(rect.width, 212)
        Theme.dark_mode = true
        Theme.interface_scale_percent = 70
        compare(rect.color, "#101e31")
        fuzzyCompare(rect.width, 169.6, 0.0001)
        compare(rect.border.color, Theme.surface_7)
        compare(Theme.interface_scale_percent, 70)
    }
}
