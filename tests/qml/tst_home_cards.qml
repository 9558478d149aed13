import QtQuick
import QtTest
import Melvo

// The home page's shortcut cards under the pointer.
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
}
