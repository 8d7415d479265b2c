import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 700
    height: 500

    Component {
        id: barComponent
        CommandBarView {}
    }

    AtRestTestCase {
        name: "CommandBarView"
        when: windowShown

        function makeBar(situation) {
            const bar = createTemporaryObject(barComponent, root, { viewModel: commandBarFixture.make(situation) });
            verify(bar);
            return bar;
        }
        function chipTexts(bar, row) {
            const texts = [];
            for (let column = 0; column < 3; ++column)
                texts.push(findChild(bar, "commandBar.chip." + row + "." + column).text);
            return texts;
        }

        function test_suggestionSituations_data() {
            return [
                { tag: "playing", situation: "playing",
                  first: ["Pause", "Play more by Nova", "I like this"],
                  second: ["Add jazz to queue", "Skip this song", "What's in my queue?"] },
                { tag: "queue", situation: "queue",
                  first: ["Play", "Shuffle my queue", "Clear queue"],
                  second: ["Add more songs", "Play something different", "Start over"] },
                { tag: "empty", situation: "empty",
                  first: ["Play something chill", "Play top hits", "Shuffle my library"],
                  second: ["Play upbeat music", "Workout playlist", "Something to focus"] },
            ];
        }
        function test_suggestionSituations(data) {
            const bar = makeBar(data.situation);
            tryVerify(() => findChild(bar, "commandBar.suggestions").visible);
            compare(chipTexts(bar, 0), data.first);
            compare(chipTexts(bar, 1), data.second);
            verify(!findChild(bar, "commandBar.error").visible);
            verify(!findChild(bar, "commandBar.result").visible);
        }

        // The field takes focus; typing shows the clear button; Return runs it.
        function test_inputAndResult() {
            const bar = makeBar("playing");
            const input = findChild(bar, "mainWindow.commandBarInput");
            verify(input);
            tryVerify(() => input.activeFocus);
            verify(!findChild(bar, "commandBar.clearButton").visible);
            keyClick(Qt.Key_S);
            keyClick(Qt.Key_K);
            keyClick(Qt.Key_I);
            keyClick(Qt.Key_P);
            compare(bar.viewModel.inputText, "skip");
            verify(findChild(bar, "commandBar.clearButton").visible);
            keyClick(Qt.Key_Return);
            commandBarFixture.advance(0);
            tryVerify(() => findChild(bar, "commandBar.result").visible);
            compare(findChild(bar, "commandBar.resultText").text, "Skipped");
            verify(!findChild(bar, "commandBar.suggestions").visible);
        }

        // German chosen: the bar answers in German, counts with their plural
        // forms, while what the user types stays the English the parser reads.
        function test_answersInTheChosenLanguage_data() {
            const lead = "Das lokale Sprachmodell war für eine ausführlichere Analyse der Warteschlange nicht "
                + "verfügbar, daher hier eine kurze Übersicht: ";
            return [
                { tag: "skip", situation: "playing", command: "skip", result: "Übersprungen" },
                { tag: "pause", situation: "playing", command: "pause", result: "Pausiert" },
                { tag: "clear", situation: "playing", command: "clear queue", result: "Warteschlange geleert" },
                { tag: "queue, playing", situation: "playing", command: "What's in my queue?",
                  result: lead + "Gerade läuft „T“ von Nova. Das ist der einzige Song in deiner Warteschlange." },
                { tag: "queue, more to come", situation: "long", command: "What's in my queue?",
                  result: lead + "Gerade läuft „S2“ von X. Als Nächstes: „S3“ von X, „S4“ von X, „S5“ von X und 2 weitere." },
                { tag: "queue, none current", situation: "queue", command: "What's in my queue?",
                  result: lead + "In deiner Warteschlange ist 1 Song: „T“ von X." },
                { tag: "like, nothing playing", situation: "queue", command: "like this",
                  error: "Gerade läuft nichts" },
            ];
        }
        function test_answersInTheChosenLanguage(data) {
            storedSettings.setInAppLanguage("de");
            const bar = makeBar(data.situation);
            bar.viewModel.inputText = data.command;
            bar.viewModel.submit();
            commandBarFixture.advance(0);
            const shown = data.error !== undefined ? "commandBar.error" : "commandBar.result";
            tryVerify(() => findChild(bar, shown).visible);
            const text = data.error !== undefined ? bar.viewModel.errorMessage : findChild(bar, "commandBar.resultText").text;
            storedSettings.setInAppLanguage("");
            compare(text, data.error !== undefined ? data.error : data.result);
        }

        // The clear button empties the field and leaves the keyboard with it:
        // the next keys type into the field again.
        function test_clearKeepsTheFieldFocused() {
            const bar = makeBar("playing");
            const input = findChild(bar, "mainWindow.commandBarInput");
            tryVerify(() => input.activeFocus);
            keyClick(Qt.Key_A);
            const clear = findChild(bar, "commandBar.clearButton");
            tryVerify(() => clear.visible);
            mouseClick(clear);
            compare(bar.viewModel.inputText, "");
            verify(input.activeFocus);
            keyClick(Qt.Key_B);
            compare(bar.viewModel.inputText, "b");
        }

        // While a request runs the field and chips are inert and the spinner shows.
        function test_chipsInertWhileBusy() {
            const bar = makeBar("empty");
            const chip = findChild(bar, "commandBar.chip.0.1");
            mouseClick(chip);
            commandBarFixture.advance(0);
            verify(bar.viewModel.isProcessing);
            compare(commandBarFixture.pendingCalls(), ["searchSongs"]);
            verify(!findChild(bar, "mainWindow.commandBarInput").enabled);
            verify(!findChild(bar, "commandBar.suggestions").enabled);
            verify(findChild(bar, "commandBar.progress").visible);
            verify(!findChild(bar, "commandBar.clearButton").visible);
            mouseClick(findChild(bar, "commandBar.chip.1.0"));
            compare(bar.viewModel.inputText, "Play top hits");
            compare(commandBarFixture.pendingCalls(), ["searchSongs"]);
            commandBarFixture.answerSearch(3);
            commandBarFixture.advance(0);
            tryVerify(() => !bar.viewModel.isProcessing);
        }

        // An error hides the result line and the suggestions.
        function test_errorOverResult() {
            const bar = makeBar("queue");
            bar.viewModel.inputText = "like this";
            bar.viewModel.submit();
            commandBarFixture.advance(0);
            tryVerify(() => findChild(bar, "commandBar.error").visible);
            verify(!findChild(bar, "commandBar.result").visible);
            verify(!findChild(bar, "commandBar.suggestions").visible);
            commandBarFixture.advance(2000);
            verify(findChild(bar, "commandBar.error").visible);
        }

        // Escape closes the bar and ends the running request.
        function test_escape() {
            const bar = makeBar("empty");
            const before = commandBarFixture.dismissals;
            bar.viewModel.inputText = "play something chill";
            bar.viewModel.submit();
            commandBarFixture.advance(0);
            verify(bar.viewModel.isRequestRunning);
            keyClick(Qt.Key_Escape);
            compare(commandBarFixture.dismissals, before + 1);
            verify(!bar.viewModel.isRequestRunning);
            verify(!bar.viewModel.isProcessing);
            compare(bar.viewModel.phase, "idle");
        }
    }
}
