import QtQuick
import QtTest
import Melvo

// The home page's shortcut cards, and the same card in its playable form
// (a cover and a play button) as the genre and artist lists show it.
TestCase {
    id: tc
    name: "HomeCards"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: card_component
        ShortcutCard {
            x: 100
            y: 50
            width: 120
            title: "Artistas"
            subtitle: "Tu música"
            icon_name: "artists"
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: play_spy }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        Theme.classic_look = false
    }

    function framed(card) {
        return Qt.colorEqual(card.border.color, Theme.accent)
    }

    // A card that appears under a resting pointer is not framed, as if it
    // had the focus; it is framed once the pointer moves over it and loses
    // the frame when the pointer leaves.
    function test_card_is_framed_only_after_the_pointer_moves_over_it() {
        mouseMove(tc, 150, 100)
        const card = createTemporaryObject(card_component, tc)
        // The pointer's first report over the new card, at the same spot.
        mouseMove(tc, 150, 100)
        verify(!framed(card), "framed under a resting pointer")
        mouseMove(tc, 152, 101)
        tryVerify(() => framed(card))
        mouseMove(tc, 400, 300)
        tryVerify(() => !framed(card))
        mouseMove(tc, 150, 100)
        mouseMove(tc, 151, 102)
        tryVerify(() => framed(card))
    }

    function test_playable_form_data() {
        return [
            { tag: "icon look", cover: false, enabled: true, size: 100, height: 210, icon: true, play: false },
            { tag: "icon look, disabled", cover: false, enabled: false, size: 100, height: 210, icon: true, play: false },
            { tag: "playable", cover: true, enabled: true, size: 100, height: 230, icon: false, play: true },
            { tag: "playable, disabled", cover: true, enabled: false, size: 100, height: 230, icon: false, play: false },
            { tag: "icon look at 150 %", cover: false, enabled: true, size: 150, height: 315, icon: true, play: false },
            { tag: "playable at 150 %", cover: true, enabled: true, size: 150, height: 345, icon: false, play: true },
            { tag: "playable at 50 %", cover: true, enabled: true, size: 50, height: 184, icon: false, play: true },
        ]
    }

    // The playable form is 20 px taller, shows no placeholder icon and
    // carries the play button 9 px from the right and 7 px from the bottom
    // while the card is enabled.
    function test_playable_form(data) {
        Theme.interface_scale_percent = data.size
        const s = Math.min(Math.max(data.size, 80), 150) / 100
        const card = createTemporaryObject(card_component, tc,
                                           { show_cover: data.cover, enabled: data.enabled, width: 300 })
        compare(card.height, data.height)
        compare(findChild(card, "tile_icon").item !== null, data.icon)
        const button = findChild(card, "play_button")
        compare(button.item !== null, data.play)
        if (data.play) {
            compare(button.x + button.item.width, card.width - 9 * s)
            compare(button.y + button.item.height, card.height - 7 * s)
        }
    }

    function test_card_colours_data() {
        return [
            { tag: "light", dark: false, classic: false },
            { tag: "dark", dark: true, classic: false },
            { tag: "classic light", dark: false, classic: true },
            { tag: "classic dark", dark: true, classic: true },
        ]
    }

    // Card backgrounds and the play icon in every look: the playable card
    // on the alternate card background (#F8FBFF, #101F32, #F5FAFC,
    // #1D192E), the play icon in the card icon colour (#607895, #B7C9DF,
    // #514764, #DBCCE9).
    function test_card_colours(data) {
        Theme.dark_mode = data.dark
        Theme.classic_look = data.classic
        const plain = createTemporaryObject(card_component, tc)
        verify(Qt.colorEqual(plain.color, Theme.look("#FFFFFF", "#172941", "#FFFFFF", "#2A223B")), "card")
        const playable = createTemporaryObject(card_component, tc, { show_cover: true })
        verify(Qt.colorEqual(playable.color, Theme.look("#F8FBFF", "#101F32", "#F5FAFC", "#1D192E")),
               "playable card " + playable.color)
        const icon = findChild(findChild(playable, "play_body"), "play_icon")
        verify(Qt.colorEqual(icon.color, Theme.look("#607895", "#B7C9DF", "#514764", "#DBCCE9")),
               "play icon " + icon.color)
        verify(Qt.colorEqual(playable.border.color, Theme.look("#DDE7F3", "#2A3D56", "#DED6E7", "#514163")))
    }

    Component {
        id: portrait_component
        Rectangle { width: 40; height: 80; color: "#3060C0" }
    }

    // A cover fills the card's picture area, even a portrait one in the wide
    // area, cut to its rounded corners.
    function test_cover_fills_the_rounded_tile_data() {
        return [ { tag: "100", percent: 100 }, { tag: "150", percent: 150 } ]
    }

    function test_cover_fills_the_rounded_tile(data) {
        Theme.interface_scale_percent = data.percent
        const picture = createTemporaryObject(portrait_component, tc)
        let grabbed = null
        picture.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        const card = createTemporaryObject(card_component, tc, { show_cover: true, width: 200, cover: grabbed })
        const tile = findChild(card, "tile")
        waitForRendering(tile)
        // The whole window, read at the tile's place in it.
        const window = grabImage(tc)
        const at = tile.mapToItem(tc, 0, 0)
        const image = { pixel: (x, y) => window.pixel(at.x + x, at.y + y) }
        const blue = Qt.color("#3060C0")
        const w = tile.width
        const h = tile.height
        for (const [x, y] of [[w / 2, h / 2], [2, h / 2], [w - 3, h / 2], [w / 2, 1], [w / 2, h - 2]])
            verify(Qt.colorEqual(image.pixel(x, y), blue), "covered at " + x + "," + y + ": " + image.pixel(x, y))
        for (const [x, y] of [[0, 0], [w - 1, 0], [0, h - 1], [w - 1, h - 1]])
            verify(!Qt.colorEqual(image.pixel(x, y), blue), "rounded corner " + x + "," + y)
    }

    Component { id: home_component; HomePage { width: 560; height: 380; recent_row_count: 1; row_titles: ["Uno"] } }

    // The home page's texts in the colours of each look: the page title,
    // the shortcut cards' titles, the link to the history and the song
    // table's column labels each in their own.
    function test_home_text_colours_data() {
        return [
            { tag: "light", dark: false, classic: false, title: "#162943", card_title: "#253A58",
              link: "#4187EE", column: "#425A78" },
            { tag: "dark", dark: true, classic: false, title: "#F7FAFF", card_title: "#EDF5FF",
              link: "#4A91F5", column: "#D3E0F1" },
            { tag: "classic light", dark: false, classic: true, title: "#291F3A", card_title: "#291F3A",
              link: "#067584", column: "#49415C" },
            { tag: "classic dark", dark: true, classic: true, title: "#F8F2FF", card_title: "#F8F2FF",
              link: "#08D5E6", column: "#DACDEB" },
        ]
    }

    function test_home_text_colours(data) {
        Theme.dark_mode = data.dark
        Theme.classic_look = data.classic
        const home = createTemporaryObject(home_component, tc)
        const same = (colour, expected, what) => verify(Qt.colorEqual(colour, expected), what + " " + colour)
        same(findChild(home, "title").item.color, data.title, "page title")
        const cards = findChild(home, "shortcut_row").item
        let card = null
        for (let i = 0; i < cards.children.length && card === null; ++i)
            if (cards.children[i].title === "Canciones")
                card = cards.children[i]
        verify(card !== null)
        same(findChild(card, "title").color, data.card_title, "card title")
        same(findChild(card, "subtitle").color, Theme.muted_3, "card subtitle")
        const link = findChild(home, "recent_link").item
        same(findChild(link, "label").color, data.link, "link label")
        same(findChild(link, "chevron").color, data.link, "link chevron")
        const shelf = findChild(home, "shelf_section")
        tryVerify(() => shelf.item !== null)
        let labels = []
        const walk = item => {
            if (item.objectName === "label" && item.item)
                labels.push(item.item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(findChild(shelf.item, "header_strip"))
        compare(labels.map(l => l.text).join("|"), "#|Título|Artista|Duración")
        for (const label of labels)
            same(label.color, data.column, "column label " + label.text)
    }

    function test_play_button_label_data() {
        return [
            { tag: "Spanish", english: false, label: "Reproducir Rock" },
            { tag: "English", english: true, label: "Play Rock" },
        ]
    }

    // The play button names the card's title and raises `play_clicked`
    // alone; the rest of the card raises `clicked`.
    function test_play_button_label(data) {
        test_language.set_english(data.english)
        const card = createTemporaryObject(card_component, tc, { show_cover: true, title: "Rock" })
        const body = findChild(card, "play_body")
        compare(body.label, data.label)
        compare(body.Accessible.name, data.label)
        compare(findChild(body, "play_tooltip").text, data.label)
        spy.target = card
        spy.signalName = "clicked"
        play_spy.target = card
        play_spy.signalName = "play_clicked"
        spy.clear()
        play_spy.clear()
        mouseClick(body)
        compare(play_spy.count, 1)
        compare(spy.count, 0)
        mouseClick(card, 20, 20)
        compare(spy.count, 1)
        compare(play_spy.count, 1)
    }
}
