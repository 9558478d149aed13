import QtQuick
import QtTest
import Melvo

// The home page's shortcut cards show their whole titles and subtitles at
// the window's default size in both languages.
TestCase {
    id: test
    name: "HomeShortcutCards"
    when: windowShown

    Component {
        id: row_component
        HomeShortcutRow {}
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        test_language.set_english(false)
    }

    // 468 px is the home page's column at the default 1100 px window; the
    // column grows with the interface size. 700 px leaves every title room
    // in an equal share.
    function test_cards_show_whole_texts_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 110, 125, 150])
                for (const width of [468, 700])
                    rows.push({ tag: (english ? "en " : "es ") + percent + " at " + width, english: english,
                                percent: percent, width: width })
        return rows
    }

    function test_cards_show_whole_texts(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const width = data.width * Theme.scale
        const row = createTemporaryObject(row_component, test, { width: width, song_count: 1234 })
        let cards = []
        for (let i = 0; i < row.children.length; ++i)
            if (row.children[i].title !== undefined)
                cards.push(row.children[i])
        compare(cards.length, 4)
        tryVerify(function() { return cards[3].x > 0 })
        let right = 0
        let equal = true
        for (const card of cards) {
            const title = findChild(card, "title")
            const subtitle = findChild(card, "subtitle")
            verify(title.implicitWidth <= title.width + 0.01, card.title + " whole")
            compare(title.truncated, false)
            compare(subtitle.truncated, false)
            verify(subtitle.contentWidth <= subtitle.width + 0.01, card.subtitle + " within its card")
            verify(subtitle.y + subtitle.contentHeight <= card.height, card.subtitle + " inside its card")
            verify(card.height <= row.height + 0.01, "the row holds the card")
            fuzzyCompare(card.height, cards[0].height, 0.01)
            verify(card.x >= right - 0.01, "cards do not overlap")
            right = card.x + card.width
            if (Math.abs(card.width - cards[0].width) > 0.01)
                equal = false
        }
        verify(right <= width + 0.01, "inside the row")
        // Where every title fits an equal share, the cards stay equal.
        if (data.width === 700)
            verify(equal)
    }

    // Narrower than at any default window (the size raised on a small
    // screen), a card's title is cut, but a subtitle word longer than the
    // card breaks inside it rather than run past its edge.
    function test_narrow_cards_keep_their_subtitles_inside() {
        Theme.interface_scale_percent = 110
        const row = createTemporaryObject(row_component, test, { width: 405, song_count: 12 })
        let cards = []
        for (let i = 0; i < row.children.length; ++i)
            if (row.children[i].title !== undefined)
                cards.push(row.children[i])
        compare(cards.length, 4)
        tryVerify(function() { return cards[3].x > 0 })
        for (const card of cards) {
            const subtitle = findChild(card, "subtitle")
            verify(subtitle.contentWidth <= subtitle.width + 0.01, card.subtitle + " within its card")
            verify(subtitle.x + subtitle.width <= card.width, card.subtitle + " inside its card")
            verify(subtitle.y + subtitle.contentHeight <= card.height, card.subtitle + " above the card's foot")
        }
    }
}
