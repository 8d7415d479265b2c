#pragma once

// The refine sheet of a playlist page and the refinement behind it: the
// request goes to the local language model, whose proposal (removals, an
// optional new order and its reasoning) streams into the sheet. The state
// belongs to the page: it outlives the sheet's presentation, and the page
// going away cancels a running refinement. A proposal is only shown.

#include "PlaylistRefinement.h"
#include "async/Task.h"
#include "platform/ai/LanguageModelBackend.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class RefineIntelligence;

class RefinePlaylistSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the playlist page")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    // Counts presentations: a new one starts with an empty request.
    Q_PROPERTY(int presentation READ presentation NOTIFY presentedChanged)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    // The streamed reasoning so far; empty while none.
    Q_PROPERTY(QString streamingReasoning READ streamingReasoning NOTIFY stateChanged)
    // [{videoId, matched, title, artists}] of the shown removals.
    Q_PROPERTY(QVariantList removalRows READ removalRows NOTIFY stateChanged)
    Q_PROPERTY(QString reasoning READ reasoning NOTIFY stateChanged)
    Q_PROPERTY(bool showsNoChanges READ showsNoChanges NOTIFY stateChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)

public:
    enum class View { Prompt, Loading, Streaming, Result };
    Q_ENUM(View)

    RefinePlaylistSheetModel(RefineIntelligence *intelligence, QObject *parent = nullptr);
    ~RefinePlaylistSheetModel() override;

    void setPromptVersion(FoundationModelsPromptVersion version) { m_version = version; }
    FoundationModelsPromptVersion promptVersion() const { return m_version; }

    // Shows the sheet over the tracks loaded now.
    void present(QList<Song> tracks);

    bool isPresented() const { return m_presented; }
    int presentation() const { return m_presentation; }
    View view() const;
    QString streamingReasoning() const;
    QVariantList removalRows() const;
    QString reasoning() const;
    bool showsNoChanges() const;
    bool canApply() const;
    QString errorMessage() const { return m_state.refineError.value_or(QString()); }
    bool hasError() const { return m_state.refineError.has_value(); }
    QStringList suggestions() const;

    // Refine needs text besides spaces and tabs; a line break counts.
    Q_INVOKABLE bool canRefine(const QString &request) const;
    // Runs a refinement of the presented tracks with the request as typed.
    Q_INVOKABLE void refine(const QString &request);
    // Back to the request, which the sheet keeps.
    Q_INVOKABLE void tryAgain();
    // Closes the sheet; the proposal stays.
    Q_INVOKABLE void apply();
    Q_INVOKABLE void dismiss();

    const PlaylistRefinement &state() const { return m_state; }
    const QList<Song> &tracks() const { return m_tracks; }
    TaskHandle<void> refineTask() const { return m_task; }

signals:
    void presentedChanged();
    void stateChanged();

private:
    // Reads the answer into the page's state while the page is there.
    static Task<void> runRefinement(QPointer<RefinePlaylistSheetModel> self, QPointer<RefineIntelligence> intelligence,
                                    LanguageModelResponseStream stream, QList<Song> tracks);
    void setPresented(bool presented);

    QPointer<RefineIntelligence> m_intelligence;
    FoundationModelsPromptVersion m_version = FoundationModelsPromptVersion::optimized26_4AndLater;
    PlaylistRefinement m_state;
    QList<Song> m_tracks;
    bool m_presented = false;
    int m_presentation = 0;
    TaskHandle<void> m_task;
};

} // namespace tamro
