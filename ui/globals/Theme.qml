pragma Singleton
import QtQuick

// The window's look: the interface size by which every length scales, and
// the palette of the four looks (modern or classic, light or dark) with the
// midnight, transparent and custom-palette variants. The shell writes the
// inputs; everything else follows them.
QtObject {
    id: theme

    // Inputs. The size is stored as written and clamped where it is read.
    property int interface_scale_percent: 100
    property bool classic_look: false
    property bool dark_mode: false
    property bool custom_palette: false
    property bool transparent_mode: false
    property bool deep_dark: false
    property color sidebar_color: "transparent"
    property color library_color: "transparent"
    property color player_color: "transparent"
    property color queue_color: "transparent"
    property color controls_color: "transparent"

    // The largest size at which the window's least size fits its screen's
    // work area, set by the window-size wiring where the chosen size does
    // not fit; 150 where the screen holds every size.
    property int screen_limit_percent: 150
    // The chosen size is kept as the user set it while a smaller screen
    // limits the size in effect.
    readonly property int chosen_scale_percent: Math.min(Math.max(interface_scale_percent, 80), 150)
    readonly property bool screen_limited: screen_limit_percent < chosen_scale_percent

    // Lengths.
    readonly property int effective_scale_percent: Math.max(Math.min(chosen_scale_percent, screen_limit_percent), 80)
    readonly property real scale: effective_scale_percent / 100
    // A base length in logical pixels at the window's interface size.
    function px(base: real): real {
        return Math.fround(base * (effective_scale_percent / 100))
    }
    // Rounds halves away from zero, as every shown percentage and count
    // does; Math.round alone would take -2.5 to -2.
    function round_half_away(value: real): real {
        return value < 0 ? -Math.round(-value) : Math.round(value)
    }
    // Shares `room` among cells that each need a width: equally while every
    // cell's need fits an equal share, else each cell gets its need and an
    // equal part of what is left; only when the needs exceed the room are
    // they scaled down together. Rows of labelled cells use it so that no
    // label is cut while the row can hold them all.
    function share_width(needs: var, room: real): var {
        const count = needs.length
        if (count === 0)
            return []
        const equal = room / count
        let total = 0
        let widest = 0
        for (const need of needs) {
            total += need
            widest = Math.max(widest, need)
        }
        return needs.map(need => widest <= equal ? equal
                                : total <= room ? need + (room - total) / count
                                : need * room / total)
    }
    readonly property real scaled_6px: px(6)
    readonly property real scaled_212px: px(212)

    // One colour per look.
    function look(modern_light: color, modern_dark: color, classic_light: color, classic_dark: color): color {
        if (classic_look)
            return dark_mode ? classic_dark : classic_light
        return dark_mode ? modern_dark : modern_light
    }
    readonly property bool modern_light: !classic_look && !dark_mode
    readonly property bool classic_dark: classic_look && dark_mode

    readonly property color base_accent: classic_look ? (dark_mode ? "#08D5E6" : "#067584")
                                                      : (deep_dark ? "#9E97FF" : "#4A91F5")
    readonly property color accent: custom_palette ? controls_color : base_accent
    readonly property color player_accent: custom_palette ? player_color : accent
    readonly property color queue_accent: custom_palette ? queue_color : accent
    readonly property color accent_fixed: modern_light && !custom_palette ? "#4187EE" : accent
    readonly property color accent_glow: Qt.rgba(accent.r, accent.g, accent.b, dark_mode ? 0.45 : 0.26)
    readonly property color on_accent: classic_dark && !custom_palette ? "#171426" : "#FFFFFF"

    readonly property color tint_1: look("#2475DF", "#70A9FA", "#087180", "#55E4EF")
    readonly property color tint_2: look("#4A91F5", "#80B3FA", "#B82760", "#F7488B")
    readonly property color tint_3: look("#175FCA", "#3B82F6", "#085D6B", "#07B8CE")
    readonly property color tint_4: look("#236EE0", "#E0EDFF", "#067584", "#08D5E6")
    readonly property color tint_5: look("#2D5C9B", "#D7E8FF", "#067584", "#08D5E6")

    readonly property color surface_1: look("#E5EFFF", "#253D5B", "#E4F3F6", "#3E2A4E")
    readonly property color surface_2: look("#FFFFFF", deep_dark ? "#242743" : "#172941", "#FFFFFF", "#2A223B")
    readonly property color surface_3: look("#E3EFFF", "#223C61", "#E0F5F8", "#38294C")
    readonly property color surface_4: look("#E6EDF5", "#26394E", "#E7DEED", "#514163")
    readonly property color surface_5: look("#DDE7F3", "#2A3D56", "#DED6E7", "#514163")
    readonly property color surface_6: look("#F8FBFF", "#101F32", "#F5FAFC", "#1D192E")
    readonly property color surface_7: look("#F0F4FA", "#1A2A3E", "#EFF5F8", "#26213A")
    readonly property color surface_8: look("#E6EDF5", "#30445C", "#D8E6EC", "#514163")
    readonly property color surface_9: look("#E5EDF8", "#253A56", "#E7F3F7", "#372A4B")
    readonly property color surface_10: modern_light && !custom_palette ? "#FBFDFF" : surface_16
    readonly property color surface_11: look("#F3F7FD", deep_dark ? "#242743" : "#172941", "#F6F0F8", "#211A32")
    readonly property color surface_12: look("#EDF1F7", "#22364F", "#E3DCE9", "#483A5C")
    readonly property color surface_13: look("#FFFFFF", deep_dark ? "#14172C" : "#0B1728", "#FFFFFF", "#171426")
    readonly property color surface_14: look("#F1F6FD", "#1A2D46", "#F5F2F8", "#26213A")
    readonly property color surface_15: look("#E1EDFF", "#1C385B", "#F8E6F0", "#392548")
    readonly property color surface_16: look("#FBFDFF", deep_dark ? "#20233D" : "#101E31", "#F8FBFF", "#231E35")

    readonly property color ink_1: look("#64748B", "#C2CCDB", "#625A73", "#C8B7DA")
    readonly property color ink_2: look("#17233B", "#FFFFFF", "#291F3A", "#F8F2FF")
    readonly property color ink_3: look("#607895", "#B7C9DF", "#514764", "#DBCCE9")
    readonly property color ink_4: look("#324764", "#DBE8F9", "#342B45", "#EAE0F5")
    readonly property color ink_5: look("#253A58", "#EDF5FF", "#291F3A", "#F8F2FF")
    readonly property color ink_6: look("#536785", "#DCE8F9", "#3D3650", "#EFE5FA")
    readonly property color ink_7: look("#162943", "#F7FAFF", "#291F3A", "#F8F2FF")
    readonly property color ink_8: look("#314867", "#D9E7F9", "#302640", "#F8F2FF")
    readonly property color ink_9: look("#455772", "#D3DEED", "#483E5A", "#E0D2EE")
    readonly property color ink_10: look("#425A78", "#D3E0F1", "#49415C", "#DACDEB")

    readonly property color muted_1: look("#8798AD", "#8CA1BB", "#68657C", "#BAA9CE")
    readonly property color muted_2: look("#AAB9CC", "#60748D", "#857B95", "#9788A8")
    readonly property color muted_3: transparent_mode ? "#C4D0E5" : look("#7889A1", "#92A8C2", "#625A73", "#BAA9CE")
    readonly property color muted_4: transparent_mode ? "#CFDBEF" : look("#7285A0", "#96AAC4", "#5E5670", "#C8B7DA")

    // The track line of the small notices that show a notice style: one
    // dark ink on every light look and one light ink on every dark look.
    readonly property color sample_track_text: dark_mode ? "#F8F2FF" : "#291F3A"
    readonly property color icon_color: look("#71819C", "#A3B8D1", "#625671", "#C8B7DA")
    // The highlight of the selected song in the library list.
    readonly property color selected_song_fill: look("#E6F0FF", "#203955", "#F8E6F0", "#392749")

    // The window background: a solid colour, or in the transparent theme a
    // top-to-bottom gradient (the colour is then transparent). Draw it as
    // Rectangle { color: Theme.window_background; gradient: Theme.window_background_gradient }.
    readonly property color window_background: transparent_mode
        ? "transparent" : look("#F2F6FC", deep_dark ? "#20233D" : "#101E31", "#EDF5F8", "#211A32")
    // The transparent look's gradient ends, for a rectangle that must give
    // a colour of its own: the toolkit draws no gradient for one without a
    // colour or a border.
    readonly property color transparent_top: "#5E7089B8"
    readonly property color transparent_bottom: "#C2141A30"
    readonly property Gradient transparent_gradient: Gradient {
        GradientStop { position: 0; color: theme.transparent_top }
        GradientStop { position: 0.38; color: "#9E293755" }
        GradientStop { position: 1; color: theme.transparent_bottom }
    }
    readonly property Gradient window_background_gradient: transparent_mode ? transparent_gradient : null
}
