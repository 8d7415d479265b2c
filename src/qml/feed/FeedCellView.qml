import QtQuick
import Tamro

// A shelf's delegate: one card on the row's model (its roles by name).
FeedItemCard {
    required property int index
    required property string accessibleLabel
    required itemId
    required kind
    required title
    required subtitle
    required rank
    required isExplicit
    required cellWidth
    required isVideoSong
    required candidates
    required gradientFrom
    required gradientTo
    required symbol
    required hasPlayAction
    required isLiked
    required allowsLike

    label: accessibleLabel
}
