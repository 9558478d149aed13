import QtQuick
import QtTest
import Melvo

TestCase {
    name: "Icon"

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
    }

    function test_default_size_follows_interface_size_data() {
        return [
            { tag: "100", percent: 100, size: 20 },
            { tag: "110", percent: 110, size: 22 },
            { tag: "120", percent: 120, size: 24 },
            { tag: "70 reads as 80", percent: 70, size: 16 },
            { tag: "200 reads as 150", percent: 200, size: 30 }
        ]
    }

    function test_default_size_follows_interface_size(data) {
        const icon = createTemporaryQmlObject("import Melvo; Icon { name: \"play\" }", this)
        Theme.interface_scale_percent = data.percent
        compare(icon.width, data.size)
        compare(icon.height, data.size)
        // The picture is drawn at the icon's own size, not scaled after.
        compare(icon.implicitWidth, data.size)
    }

    function test_default_colour_is_the_theme_icon_colour() {
        const icon = createTemporaryQmlObject("import Melvo; Icon {}", this)
        compare(icon.color, "#71819c")
        Theme.dark_mode = true
        compare(icon.color, "#a3b8d1")
    }

    // Which pixels get drawn is checked on grabbed windows in the C++ tests;
    // here: only an exact name loads a picture, and the size stays.
    function test_only_exact_names_load_a_picture_data() {
        return [
            { tag: "exact", name: "play", loaded: true },
            { tag: "shared drawing", name: "user", loaded: true },
            { tag: "capital", name: "Play", loaded: false },
            { tag: "leading space", name: " play", loaded: false },
            { tag: "trailing space", name: "play ", loaded: false },
            { tag: "empty", name: "", loaded: false },
            { tag: "no left arrow", name: "arrow-left", loaded: false }
        ]
    }

    function test_only_exact_names_load_a_picture(data) {
        const icon = createTemporaryQmlObject("import Melvo; Icon { width: 48; height: 48 }", this)
        icon.name = data.name
        // The icon is its picture. An image's painted size keeps the last
        // size it was given while it has no picture, so the picture's own
        // size tells whether one is drawn.
        const picture = icon
        compare(picture.status === Image.Ready, data.loaded)
        compare(picture.implicitWidth, data.loaded ? 48 : 0)
        compare(icon.width, 48)
    }

    // A user's size bindings take their values after the icon's own, one
    // side at a time: the picture is drawn at the size they give and follows
    // it, and while a side has no size no picture is asked for.
    function test_picture_follows_the_size_its_user_binds_data() {
        return [
            { tag: "both sides", width: 12, height: 12, loaded: true },
            { tag: "no width", width: 0, height: 12, loaded: false },
            { tag: "no height", width: 12, height: 0, loaded: false },
        ]
    }

    function test_picture_follows_the_size_its_user_binds(data) {
        const icon = createTemporaryQmlObject("import Melvo; Icon { name: \"play\"; width: Theme.px("
                                              + data.width + "); height: Theme.px(" + data.height + ") }", this)
        // The icon is its picture.
        const picture = icon
        compare(picture.status === Image.Ready, data.loaded)
        compare(String(picture.source) === "", !data.loaded)
        compare(picture.implicitWidth, data.loaded ? data.width : 0)
        Theme.interface_scale_percent = 150
        compare(String(picture.source) === "", !data.loaded)
        tryCompare(picture, "implicitWidth", data.loaded ? data.width * 1.5 : 0)
        compare(picture.implicitHeight, data.loaded ? data.height * 1.5 : 0)
    }
}
