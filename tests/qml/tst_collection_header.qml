import QtQuick
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "CollectionHeader"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    Component {
        id: header_component
        CollectionHeader { width: 700 }
    }

    Component {
        id: square_picture
        Rectangle { width: 40; height: 40; color: "#0000FF" }
    }

    SignalSpy { id: spy }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        spy.clear()
        spy.target = null
    }

    function make(props) {
        const header = createTemporaryObject(header_component, test_case, props || {})
        verify(header !== null)
        return header
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    // A conditional part, or null while it is absent (dropped ones go at
    // the next turn of the event loop).
    function present(item, name) {
        wait(0)
        return findChild(item, name)
    }

    function picture() {
        const source = createTemporaryObject(square_picture, test_case)
        // The grab result lives only as long as its callback.
        let grabbed = null
        source.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        return grabbed
    }

    // Only FilterKind.Albums is an album: everything else reads as an artist, whose
    // line never names the album's artist.
    function test_texts_data() {
        return [
            { tag: "album with artist", kind: FilterKind.Albums, artist: "Nina Simone", count: 12, english: false,
              line: "Nina Simone · Álbum · 12 canciones", play: "Reproducir álbum", icon: "albums" },
            { tag: "album without artist", kind: FilterKind.Albums, artist: "", count: 2, english: false,
              line: "Álbum · 2 canciones", play: "Reproducir álbum", icon: "albums" },
            { tag: "album of one song", kind: FilterKind.Albums, artist: "", count: 1, english: false,
              line: "Álbum · 1 canción", play: "Reproducir álbum", icon: "albums" },
            { tag: "artist keeps no prefix", kind: FilterKind.Artists, artist: "Nina Simone", count: 0, english: false,
              line: "Artista · 0 canciones", play: "Reproducir canciones", icon: "artists" },
            { tag: "other kind is an artist", kind: FilterKind.Genres, artist: "", count: 3, english: false,
              line: "Artista · 3 canciones", play: "Reproducir canciones", icon: "artists" },
            { tag: "english album", kind: FilterKind.Albums, artist: "Nina Simone", count: 1, english: true,
              line: "Nina Simone · Album · 1 song", play: "Play album", icon: "albums" },
            { tag: "english artist", kind: FilterKind.Artists, artist: "", count: 7, english: true,
              line: "Artist · 7 songs", play: "Play songs", icon: "artists" },
        ]
    }

    function test_texts(data) {
        test_language.set_english(data.english)
        const header = make({ collection_kind: data.kind, collection_name: "Wild Is the Wind",
                              collection_artist: data.artist, song_count: data.count })
        compare(part(header, "collection_title").text, "Wild Is the Wind")
        compare(part(header, "collection_subtitle").text, data.line)
        compare(part(header, "collection_subtitle").Accessible.name, data.line)
        compare(part(header, "cover_placeholder").name, data.icon)
        const play = part(header, "play_collection_button")
        const queue = part(header, "queue_collection_button")
        compare(play.text, data.play)
        compare(play.effective_tooltip, data.play)
        compare(play.icon, "play")
        compare(queue.text, data.english ? "Add to queue" : "Agregar a cola")
        compare(queue.effective_tooltip, queue.text)
        compare(queue.icon, "list-plus")
        // Each button is as wide as its own label needs.
        for (const button of [play, queue])
            verify(part(button, "label").width >= part(button, "label").implicitWidth)
    }

    // The header's colours in the four looks: the play button on the accent
    // with the on-accent label, the queue button on the control colour with
    // the accent text colour, the title in the text colour, the line in the
    // secondary text colour and the empty tile in the tile colour.
    function test_colours_follow_the_look_data() {
        return [
            { tag: "modern light", classic: false, dark: false, accent: "#4A91F5", on_accent: "#FFFFFF",
              control: "#F0F4FA", accent_text: "#236EE0", text: "#162943", secondary: "#7889A1", tile: "#E3EFFF" },
            { tag: "modern dark", classic: false, dark: true, accent: "#4A91F5", on_accent: "#FFFFFF",
              control: "#1A2A3E", accent_text: "#E0EDFF", text: "#F7FAFF", secondary: "#92A8C2", tile: "#223C61" },
            { tag: "classic light", classic: true, dark: false, accent: "#067584", on_accent: "#FFFFFF",
              control: "#EFF5F8", accent_text: "#067584", text: "#291F3A", secondary: "#625A73", tile: "#E0F5F8" },
            { tag: "classic dark", classic: true, dark: true, accent: "#08D5E6", on_accent: "#171426",
              control: "#26213A", accent_text: "#08D5E6", text: "#F8F2FF", secondary: "#BAA9CE", tile: "#38294C" }
        ]
    }

    function test_colours_follow_the_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const header = make({ collection_kind: FilterKind.Albums, collection_name: "X", collection_artist: "Y",
                              song_count: 4 })
        const play = part(header, "play_collection_button")
        const queue = part(header, "queue_collection_button")
        verify(Qt.colorEqual(part(play, "body").color, data.accent), "play fill")
        verify(Qt.colorEqual(part(play, "label").color, data.on_accent), "play label")
        verify(Qt.colorEqual(part(play, "icon_slot").color, data.on_accent), "play icon")
        verify(Qt.colorEqual(part(queue, "body").color, data.control), "queue fill")
        verify(Qt.colorEqual(part(queue, "label").color, data.accent_text), "queue label " + part(queue, "label").color)
        verify(Qt.colorEqual(part(queue, "icon_slot").color, data.accent_text), "queue icon")
        verify(Qt.colorEqual(part(header, "collection_title").color, data.text), "title")
        verify(Qt.colorEqual(part(header, "subtitle_tail").color, data.secondary), "line")
        verify(Qt.colorEqual(part(header, "cover_frame").color, data.tile), "tile")
    }

    // Switching an open album to an artist relabels, resizes and moves the
    // buttons in place, and drops the artist from the line.
    function test_album_to_artist_in_place() {
        const header = make({ collection_kind: FilterKind.Albums, collection_name: "X", collection_artist: "Y", song_count: 4 })
        const play = part(header, "play_collection_button")
        const queue = part(header, "queue_collection_button")
        const album_width = play.width
        header.collection_kind = FilterKind.Artists
        compare(part(header, "play_collection_button"), play)
        verify(play.width > album_width, "Reproducir canciones is the longer label")
        fuzzyCompare(queue.x, play.width + 10, 0.01)
        compare(queue.y, 0)
        compare(part(header, "collection_subtitle").text, "Artista · 4 canciones")
    }

    function test_cover_comes_and_goes() {
        const header = make({ collection_kind: FilterKind.Albums })
        verify(!present(header, "cover_image"))
        verify(part(header, "cover_placeholder").visible)
        header.cover_images = [picture()]
        const image = present(header, "cover_image")
        verify(image !== null)
        compare(image.has_image, true)
        compare(image.crop, true)
        compare(image.width, 174)
        compare(image.height, 174)
        header.cover_images = []
        verify(!present(header, "cover_image"))
    }

    function test_geometry_follows_interface_size_data() {
        return [
            { tag: "80", size: 80 },
            { tag: "100", size: 100 },
            { tag: "150", size: 150 },
            { tag: "200 behaves as 150", size: 200 },
        ]
    }

    function test_geometry_follows_interface_size(data) {
        Theme.interface_scale_percent = data.size
        const s = Math.min(Math.max(data.size, 80), 150) / 100
        const header = make({ collection_kind: FilterKind.Albums, collection_name: "X", width: 900 * s })
        fuzzyCompare(header.height, 197 * s, 0.01)
        fuzzyCompare(part(header, "cover_frame").width, 174 * s, 0.01)
        fuzzyCompare(part(header, "cover_frame").radius, 10 * s, 0.01)
        fuzzyCompare(part(header, "cover_placeholder").width, 45 * s, 0.01)
        fuzzyCompare(part(header, "text_column").x, 196 * s, 0.01)
        fuzzyCompare(part(header, "play_collection_button").height, 38 * s, 0.01)
        // The texts and buttons are centred as one block beside the cover.
        const column = part(header, "text_column")
        fuzzyCompare(column.y + column.height / 2, header.height / 2, 0.5)
    }

    // A long name elides inside the column; a column too narrow for both
    // buttons side by side puts the queue button under the play button at
    // full width, inside the column and the header's height.
    function test_narrow_header() {
        const header = make({ collection_kind: FilterKind.Artists, song_count: 3, width: 196 + 300,
                              collection_name: "A name far too long to be shown whole in a column this narrow" })
        const title = part(header, "collection_title")
        verify(title.implicitWidth > title.width)
        compare(title.elide, Text.ElideRight)
        fuzzyCompare(title.width, 300, 0.01)
        const play = part(header, "play_collection_button")
        const queue = part(header, "queue_collection_button")
        verify(play.width + 10 + queue.width > 300)
        compare(queue.x, 0)
        fuzzyCompare(queue.y, 48, 0.01)
        for (const button of [play, queue]) {
            verify(part(button, "label").width >= part(button, "label").implicitWidth)
            const box = button.mapToItem(header, 0, 0)
            verify(box.x + button.width <= header.width + 0.5, button.objectName + " runs past the header")
            verify(box.y + button.height <= header.height + 0.5, button.objectName + " falls below the header")
        }
        compare(header.height, 197)
    }

    // A long artist name gives way first; the separator after it, the kind
    // and the count stay whole. A name that fits is never cut.
    function test_artist_gives_way_to_kind_and_count_data() {
        return [
            { tag: "long name", width: 260, artist: "An Orchestra With A Name Longer Than Any Column", cut: true },
            { tag: "fitting name", width: 600, artist: "Amélie Durand", cut: false },
            { tag: "fitting name, odd width", width: 600, artist: "Los Niños Índigo", cut: false },
        ]
    }
    function test_artist_gives_way_to_kind_and_count(data) {
        test_language.set_english(true)
        const header = make({ collection_kind: FilterKind.Albums, collection_name: "X", song_count: 12, width: 196 + data.width,
                              collection_artist: data.artist })
        const artist = part(header, "subtitle_artist")
        const separator = part(header, "subtitle_separator")
        const tail = part(header, "subtitle_tail")
        compare(artist.text, data.artist)
        compare(separator.text, " · ")
        compare(tail.text, "Album · 12 songs")
        compare(tail.truncated, false)
        compare(artist.truncated, data.cut)
        compare(artist.elide, Text.ElideRight)
        verify(separator.x <= artist.width + 0.01)
        verify(separator.x >= artist.contentWidth - 0.01)
        compare(findChild(header, "subtitle_artist_tooltip") !== null, data.cut)
        if (data.cut)
            compare(findChild(header, "subtitle_artist_tooltip").text, data.artist)
        verify(tail.x >= separator.x + separator.implicitWidth - 0.01)
        fuzzyCompare(tail.x + tail.width, data.width, 0.5)
        compare(part(header, "collection_subtitle").Accessible.name, data.artist + " · Album · 12 songs")
    }

    // A title too long for the column is cut, and then shows whole under
    // the pointer and as its accessible name; one that fits has no tooltip.
    function test_cut_title_shows_whole_data() {
        return [
            { tag: "long", title: "The Battle for Everything We Ever Wanted to Keep", cut: true },
            { tag: "fitting", title: "Agua Memoria", cut: false },
        ]
    }
    function test_cut_title_shows_whole(data) {
        const header = make({ collection_kind: FilterKind.Albums, collection_name: data.title, width: 196 + 280 })
        const title = part(header, "collection_title")
        compare(title.truncated, data.cut)
        compare(title.Accessible.name, data.title)
        const tooltip = findChild(header, "collection_title_tooltip")
        compare(tooltip !== null, data.cut)
        if (data.cut) {
            compare(tooltip.text, data.title)
            compare(tooltip.width, title.width)
            compare(tooltip.height, title.height)
        }
    }

    function test_buttons_raise_their_callbacks_once_and_take_no_keys() {
        const header = make({ collection_kind: FilterKind.Albums })
        spy.target = header
        spy.signalName = "play_clicked"
        mouseClick(part(header, "play_collection_button"))
        compare(spy.count, 1)
        spy.clear()
        spy.signalName = "enqueue_clicked"
        mouseClick(part(header, "queue_collection_button"))
        compare(spy.count, 1)
        verify(!part(header, "play_collection_button").activeFocus)
        verify(!part(header, "queue_collection_button").activeFocus)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
        // The hovered play button takes the hover fill; its label keeps its colour.
        const play = part(header, "play_collection_button")
        const body = part(play, "body")
        compare(body.color, Theme.accent)
        mouseMove(play, 3, 4)
        mouseMove(play, 6, 8)
        tryCompare(body, "color", Theme.surface_1)
        compare(part(play, "label").color, Theme.on_accent)
        mouseMove(test_case, 990, 390)
        tryCompare(body, "color", Theme.accent)
    }
}
