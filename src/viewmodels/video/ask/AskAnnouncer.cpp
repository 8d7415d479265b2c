/*
 * Forwards the view model's announcement and error signals as announce(), reading the text from
 * the model when the signal arrives.
 */
#include "AskAnnouncer.h"

namespace tamro {

void AskAnnouncer::setViewModel(YouTubeAskViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    // The lambdas read m_viewModel, not their sender, so a signal from a model left connected
    // would speak the new model's text.
    if (m_viewModel)
        disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel = viewModel;
    if (viewModel) {
        // The sequence, not the value, is what changes for a repeated announcement.
        connect(viewModel, &YouTubeAskViewModel::announcementChanged, this, [this] {
            if (m_viewModel && m_viewModel->accessibilityAnnouncement())
                emit announce(m_viewModel->announcementText());
        });
        connect(viewModel, &YouTubeAskViewModel::presentationErrorChanged, this, [this] {
            if (m_viewModel && m_viewModel->presentationError())
                emit announce(m_viewModel->errorText());
        });
    }
    emit viewModelChanged();
}

} // namespace tamro
