// The Library page, offscreen on the software scene graph: a reloaded
// library of n items applied to the shown page (one list rebuild) and the
// next frame rendered, at 50 and 5,000 items. The grid builds only the cards
// on screen, so 5,000 may cost at most 3x what 50 cost. Run it with
// --benchmark_repetitions=5 for medians of five.

#include "BenchSupport.h"
#include "library/LibraryPageViewModel.h"
#include "services/library/LibraryViewModel.h"
#include "support/ScriptedMusicClient.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

// Statically linked QML plugins need this reference to be linked in; `import Tamro` in kPage
// relies on it.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

// The fixed window size keeps the visible area equal at both item counts. `benchPage` is no QML id
// but a context property, set by applyAndRender.
const char *const kPage = R"(
import QtQuick
import Tamro
Window {
    width: 1100; height: 760; visible: true
    LibraryPage { anchors.fill: parent; viewModel: benchPage }
}
)";

// Answers every library load at once with the library set last.
class BenchClient final : public test::ScriptedMusicClient
{
public:
    BenchClient() : ScriptedMusicClient(Clock::system()) {}
    Task<LibraryContentParser::LibraryContent> getLibraryContent() override { co_return library; }
    // Set before a refresh starts; the load hands out whatever is here at that moment.
    LibraryContentParser::LibraryContent library;
};

// n items spread over the five kinds; `generation` changes every title, so
// each reload carries new content.
LibraryContentParser::LibraryContent content(int n, int generation)
{
    LibraryContentParser::LibraryContent library;
    Playlist uploads;
    uploads.id = QStringLiteral("LM_uploads");
    uploads.title = QStringLiteral("Uploads");
    // The uploads playlist takes one of the n places, so the loop below starts at 1. For n = 50
    // that gives 1 uploads playlist, 12 playlists, 13 albums, 12 artists and 12 shows. Its title
    // carries no suffix, and ids stay the same across generations.
    library.uploadedSongsPlaylist = uploads;
    const QString suffix = QStringLiteral(" (%1)").arg(generation);
    for (int i = 1; i < n; ++i) {
        const QString id = QString::number(i);
        switch (i % 4) {
        case 0: {
            Playlist playlist;
            playlist.id = QStringLiteral("PL") + id;
            playlist.title = QStringLiteral("Playlist ") + id + suffix;
            playlist.trackCount = i;
            library.playlists.append(playlist);
            break;
        }
        case 1: {
            Album album;
            album.id = QStringLiteral("MPREb_") + id;
            album.title = QStringLiteral("Album ") + id + suffix;
            album.year = QStringLiteral("2020");
            library.albums.append(album);
            break;
        }
        case 2: {
            Artist artist;
            artist.id = QStringLiteral("UC") + id;
            artist.name = QStringLiteral("Artist ") + id + suffix;
            library.artists.append(artist);
            break;
        }
        default: {
            PodcastShow show;
            show.id = QStringLiteral("MPSP") + id;
            show.title = QStringLiteral("Show ") + id + suffix;
            show.author = QStringLiteral("Host");
            library.podcastShows.append(show);
            break;
        }
        }
    }
    return library;
}

void applyAndRender(benchmark::State &state)
{
    const int n = int(state.range(0));
    BenchClient client;
    LibraryPageViewModel page(LibraryPageServices{&client, nullptr, nullptr, nullptr});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must be in place before the component is created, because the page's `viewModel` binding
    // looks the name up then.
    engine.rootContext()->setContextProperty(QStringLiteral("benchPage"), &page);
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl());
    // Set ahead of creation, so a load started while the page is being built already finds n
    // items.
    client.library = content(n, 0);
    std::unique_ptr<QObject> root(component.create());
    // A QML error leaves `root` null, the cast then gives null too, and the component's own
    // message is reported.
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    // Shows the page and draws one frame untimed, so first-time setup does not count towards the
    // reloads.
    QCoreApplication::processEvents();
    window->grabWindow();
    // Both contents are built up front and used in turn: generation 1, 2, 1, 2. Each reload
    // therefore differs from the one before it, and the first differs from generation 0.
    const LibraryContentParser::LibraryContent contents[] = {content(n, 1), content(n, 2)};
    int generation = 0;
    for (auto _ : state) {
        // Assigning the next content is the client's work, not the page's, so the clock is stopped
        // for it.
        state.PauseTiming();
        client.library = contents[generation++ % 2];
        state.ResumeTiming();
        spawn(page.refresh());
        // Runs what the refresh left in the event queue before the frame is grabbed, so the grab
        // shows the new items.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grabWindow());
    }
    // Dropping items would make a reload look cheaper than it is, so the figure counts only if all
    // n, uploads included, are still there.
    if (page.items()->count() != n)
        state.SkipWithError("the page lost items");
}

BENCHMARK(applyAndRender)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed and the scene graph
    // backend when Qt Quick first needs it, so both variables are set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // Keeps debug and info logging out of the timed reloads; warnings still appear.
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"50", "5000", "50 items", "5,000 items", 3.0, true});
}
