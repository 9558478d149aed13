import QtQuick
import Melvo

// A short line in the payment card telling why a donation does not go
// ahead.
SupportBodyText {
    font.pixelSize: Theme.px(13)
    color: Theme.ink_9
}
