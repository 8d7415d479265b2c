pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One shimmering placeholder shape; a flat fill under reduce motion.
SkeletonShape {
    id: root

    animationDuration: 1.5
    reduceMotion: DesktopPreferences.reduceMotion
    baseColor: Theme.quaternaryFill
    primaryColor: Theme.textPrimary
    Accessible.ignored: true
}
