pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The account-error toast at the window's top: shown while the controller
// says so, sliding from the top edge with a fade.
Item {
    id: root

    required property AccountErrorToastController controller

    implicitWidth: toast.implicitWidth
    implicitHeight: toast.implicitHeight

    ToastView {
        id: toast
        width: root.width
        message: root.controller.message
        isError: true
        dismissible: true
        onDismissRequested: root.controller.dismiss()

        visible: opacity > 0
        opacity: root.controller.isVisible ? 1 : 0
        y: root.controller.isVisible ? 0 : -height
        Behavior on opacity { NumberAnimation { duration: AppAnimation.toastDuration; easing: AppAnimation.toastCurve } }
        Behavior on y { NumberAnimation { duration: AppAnimation.toastDuration; easing: AppAnimation.toastCurve } }
    }
}
