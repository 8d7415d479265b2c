<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AIError</name>
    <message>
        <source>Local language model unavailable: </source>
        <translation>Lokales Sprachmodell nicht verfügbar: </translation>
    </message>
    <message>
        <source>Something went wrong: </source>
        <translation>Etwas ist schiefgelaufen: </translation>
    </message>
    <message>
        <source>That request was too complex</source>
        <translation>Diese Anfrage war zu komplex</translation>
    </message>
    <message>
        <source>I couldn&apos;t understand that request</source>
        <translation>Ich habe diese Anfrage nicht verstanden</translation>
    </message>
    <message>
        <source>I can&apos;t help with that request</source>
        <translation>Bei dieser Anfrage kann ich nicht helfen</translation>
    </message>
    <message>
        <source>Request was cancelled</source>
        <translation>Die Anfrage wurde abgebrochen</translation>
    </message>
    <message>
        <source>AI is still loading, please try again</source>
        <translation>Die KI lädt noch, bitte versuche es erneut</translation>
    </message>
    <message>
        <source>Please wait for the current request to finish</source>
        <translation>Bitte warte, bis die aktuelle Anfrage abgeschlossen ist</translation>
    </message>
    <message>
        <source>That took too long</source>
        <translation>Das hat zu lange gedauert</translation>
    </message>
    <message>
        <source>Check the language model server in Settings → Intelligence.</source>
        <translation>Prüfe den Sprachmodell-Server unter Einstellungen → Intelligenz.</translation>
    </message>
    <message>
        <source>Try again or restart the app.</source>
        <translation>Versuche es erneut oder starte die App neu.</translation>
    </message>
    <message>
        <source>Try a shorter request or select fewer items.</source>
        <translation>Versuche eine kürzere Anfrage oder wähle weniger Elemente aus.</translation>
    </message>
    <message>
        <source>Try a simpler or more specific command.</source>
        <translation>Versuche einen einfacheren oder genaueren Befehl.</translation>
    </message>
    <message>
        <source>Try rephrasing your request.</source>
        <translation>Versuche, deine Anfrage anders zu formulieren.</translation>
    </message>
    <message>
        <source>The model is downloading. Try again in a moment.</source>
        <translation>Das Modell wird geladen. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Try again or use a simpler command.</source>
        <translation>Versuche es erneut oder nutze einen einfacheren Befehl.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Model assets are not available</source>
        <translation>Die Modelldateien sind nicht verfügbar</translation>
    </message>
    <message>
        <source>Language not supported</source>
        <translation>Sprache wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>AIErrorHandler</name>
    <message>
        <source>Something went wrong with the local language model. Try again.</source>
        <translation>Beim lokalen Sprachmodell ist ein Fehler aufgetreten. Versuche es erneut.</translation>
    </message>
    <message>
        <source>The local language model is not available</source>
        <translation>Das lokale Sprachmodell ist nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>AccountRowView</name>
    <message>
        <source>Double-tap to switch to this account</source>
        <translation>Doppelklicken, um zu diesem Konto zu wechseln</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
</context>
<context>
    <name>AccountSwitcherPopover</name>
    <message>
        <source>Switch Account</source>
        <translation>Konto wechseln</translation>
    </message>
    <message>
        <source>Guest Mode, browse without personalization</source>
        <translation>Gastmodus, ohne Personalisierung stöbern</translation>
    </message>
    <message>
        <source>Guest Mode</source>
        <translation>Gastmodus</translation>
    </message>
    <message>
        <source>Browse without personalization</source>
        <translation>Ohne Personalisierung stöbern</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Sign Out Incomplete</source>
        <translation>Abmeldung unvollständig</translation>
    </message>
    <message>
        <source>Tamro could not remove saved sign-in data. Try signing out again before quitting.</source>
        <extracomment>Sign-out durable storage failure message</extracomment>
        <translation>Tamro konnte die gespeicherten Anmeldedaten nicht entfernen. Melde dich vor dem Beenden erneut ab.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>Alert</name>
    <message>
        <source>The operation couldn’t be completed.</source>
        <translation>Der Vorgang konnte nicht abgeschlossen werden.</translation>
    </message>
</context>
<context>
    <name>AllEpisodesPage</name>
    <message>
        <source>All Episodes</source>
        <translation>Alle Folgen</translation>
    </message>
</context>
<context>
    <name>AmbientBackdropStyle</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>Sanft</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Leuchten</translation>
    </message>
    <message>
        <source>Live (follows video)</source>
        <translation>Live (folgt dem Video)</translation>
    </message>
</context>
<context>
    <name>AppAppearance</name>
    <message>
        <source>Light Mode</source>
        <translation>Heller Modus</translation>
    </message>
    <message>
        <source>Dark Mode</source>
        <translation>Dunkler Modus</translation>
    </message>
    <message>
        <source>Match System</source>
        <extracomment>Appearance option that follows the desktop&apos;s light or dark setting</extracomment>
        <translation>Wie System</translation>
    </message>
</context>
<context>
    <name>AppMenuBar</name>
    <message>
        <source>Tamro</source>
        <translation>Tamro</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Switch to Mini Player</source>
        <translation>Zum Mini-Player wechseln</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <source>What&apos;s New in Tamro</source>
        <translation>Neu in Tamro</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Command Bar</source>
        <translation>Befehlsleiste</translation>
    </message>
    <message>
        <source>Float on Top</source>
        <translation>Im Vordergrund halten</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
</context>
<context>
    <name>AppSource</name>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
</context>
<context>
    <name>ApplicationInstance</name>
    <message>
        <source>A process this launch cannot see (one outside its process namespace, perhaps) holds %1, so this launch ends. End that process or remove that file, then launch Tamro again.</source>
        <translation>Ein Prozess, den dieser Start nicht sehen kann (vielleicht einer außerhalb seines Prozess-Namensraums), hält %1, daher endet dieser Start. Beenden Sie diesen Prozess oder entfernen Sie diese Datei und starten Sie Tamro dann erneut.</translation>
    </message>
</context>
<context>
    <name>ArtistDetailPage</name>
    <message>
        <source>Loading artist...</source>
        <translation>Künstler wird geladen …</translation>
    </message>
    <message>
        <source>Unable to load artist</source>
        <translation>Künstler kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Artist not found</source>
        <translation>Künstler nicht gefunden</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>Mix</translation>
    </message>
</context>
<context>
    <name>ArtistDiscographyPage</name>
    <message>
        <source>Loading discography...</source>
        <translation>Diskografie wird geladen …</translation>
    </message>
</context>
<context>
    <name>ArtistEpisodesListPage</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Nothing to show</source>
        <translation>Nichts anzuzeigen</translation>
    </message>
    <message>
        <source>This list is empty.</source>
        <translation>Diese Liste ist leer.</translation>
    </message>
</context>
<context>
    <name>ArtistShelf</name>
    <message>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <source>Singles &amp; EPs</source>
        <translation>Singles &amp; EPs</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Latest episodes</source>
        <translation>Neueste Folgen</translation>
    </message>
    <message>
        <source>Fans might also like</source>
        <translation>Fans mögen auch</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
</context>
<context>
    <name>BrowseFeedPage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>No Moods &amp; Genres Available</source>
        <translation>Keine Stimmungen &amp; Genres verfügbar</translation>
    </message>
    <message>
        <source>Content may not be available in your region.</source>
        <translation>Inhalte sind in deiner Region möglicherweise nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>CarouselPagingButton</name>
    <message>
        <source>Scroll %1 left</source>
        <translation>%1 nach links blättern</translation>
    </message>
    <message>
        <source>Scroll %1 right</source>
        <translation>%1 nach rechts blättern</translation>
    </message>
    <message>
        <source>Scrolls this shelf by one page</source>
        <translation>Blättert diese Reihe um eine Seite weiter</translation>
    </message>
</context>
<context>
    <name>CommandBarView</name>
    <message>
        <source>Ask anything about music...</source>
        <translation>Frag mich alles über Musik …</translation>
    </message>
    <message>
        <source>Clear input</source>
        <translation>Eingabe löschen</translation>
    </message>
    <message>
        <source>What would you like to do?</source>
        <translation>Was möchtest du tun?</translation>
    </message>
    <message>
        <source>What would you like to do with your queue?</source>
        <translation>Was möchtest du mit deiner Warteschlange tun?</translation>
    </message>
    <message>
        <source>Try commands like:</source>
        <translation>Probiere Befehle wie:</translation>
    </message>
</context>
<context>
    <name>CommandBarViewModel</name>
    <message>
        <source>I couldn&apos;t understand that request</source>
        <translation>Ich habe diese Anfrage nicht verstanden</translation>
    </message>
    <message>
        <source>The local language model wasn&apos;t available for a fuller queue analysis, so here&apos;s a quick summary:</source>
        <translation>Das lokale Sprachmodell war für eine ausführlichere Analyse der Warteschlange nicht verfügbar, daher hier eine kurze Übersicht:</translation>
    </message>
    <message>
        <source>I couldn&apos;t finish the queue analysis cleanly, so here&apos;s a quick summary:</source>
        <translation>Ich konnte die Analyse der Warteschlange nicht sauber abschließen, daher hier eine kurze Übersicht:</translation>
    </message>
    <message>
        <source>Queue analysis took too long, so here&apos;s a quick summary:</source>
        <translation>Die Analyse der Warteschlange hat zu lange gedauert, daher hier eine kurze Übersicht:</translation>
    </message>
</context>
<context>
    <name>CommandExecutor</name>
    <message>
        <source>Couldn&apos;t search for music</source>
        <translation>Die Musiksuche ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Playing curated playlist</source>
        <translation>Wiedergabe: ausgewählte Playlist</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>Wiedergabe: %1</translation>
    </message>
    <message>
        <source>Queue shuffled</source>
        <translation>Warteschlange gemischt</translation>
    </message>
    <message>
        <source>Resuming playback</source>
        <translation>Wiedergabe wird fortgesetzt</translation>
    </message>
    <message>
        <source>Playing top songs</source>
        <translation>Wiedergabe: Top-Songs</translation>
    </message>
    <message>
        <source>Added top songs to queue</source>
        <translation>Top-Songs zur Warteschlange hinzugefügt</translation>
    </message>
    <message>
        <source>Added curated songs to queue</source>
        <translation>Ausgewählte Songs zur Warteschlange hinzugefügt</translation>
    </message>
    <message>
        <source>Added %1 to queue</source>
        <translation>%1 zur Warteschlange hinzugefügt</translation>
    </message>
    <message>
        <source>No songs found for &quot;%1&quot;</source>
        <translation>Keine Songs für „%1“ gefunden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; by %2</source>
        <extracomment>A song of the queue: its title, then who sings it</extracomment>
        <translation>„%1“ von %2</translation>
    </message>
    <message>
        <source>Unknown Artist</source>
        <extracomment>Stands after &quot;by&quot; in a song of the queue</extracomment>
        <translation>unbekanntem Künstler</translation>
    </message>
    <message>
        <source>Playing &quot;%1&quot;</source>
        <translation>Wiedergabe: „%1“</translation>
    </message>
    <message numerus="yes">
        <source>Added %n songs to queue</source>
        <translation>
            <numerusform>%n Song zur Warteschlange hinzugefügt</numerusform>
            <numerusform>%n Songs zur Warteschlange hinzugefügt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Playing &quot;%1&quot; and %n more</source>
        <translation>
            <numerusform>Wiedergabe: „%1“ und %n weiterer</numerusform>
            <numerusform>Wiedergabe: „%1“ und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Wiedergabe läuft</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Playing previous track</source>
        <translation>Vorheriger Titel wird wiedergegeben</translation>
    </message>
    <message>
        <source>Sign in to rate songs</source>
        <translation>Melde dich an, um Songs zu bewerten</translation>
    </message>
    <message>
        <source>Nothing is playing</source>
        <translation>Gerade läuft nichts</translation>
    </message>
    <message>
        <source>Liked!</source>
        <translation>Mit „Mag ich“ markiert!</translation>
    </message>
    <message>
        <source>Disliked</source>
        <translation>Mit „Mag ich nicht“ markiert</translation>
    </message>
    <message>
        <source>Shuffle is now off</source>
        <translation>Zufallswiedergabe ist jetzt aus</translation>
    </message>
    <message>
        <source>Shuffle is now on</source>
        <translation>Zufallswiedergabe ist jetzt an</translation>
    </message>
    <message>
        <source>Queue cleared</source>
        <translation>Warteschlange geleert</translation>
    </message>
    <message>
        <source>Your queue is empty.</source>
        <translation>Deine Warteschlange ist leer.</translation>
    </message>
    <message>
        <source>Now playing %1.</source>
        <translation>Gerade läuft %1.</translation>
    </message>
    <message>
        <source>Currently on %1.</source>
        <translation>Der aktuelle Titel ist %1.</translation>
    </message>
    <message numerus="yes">
        <source>Up next: %1, and %n more.</source>
        <translation>
            <numerusform>Als Nächstes: %1 und %n weiterer.</numerusform>
            <numerusform>Als Nächstes: %1 und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <source>Up next: %1.</source>
        <translation>Als Nächstes: %1.</translation>
    </message>
    <message>
        <source>That&apos;s the only song in your queue.</source>
        <translation>Das ist der einzige Song in deiner Warteschlange.</translation>
    </message>
    <message>
        <source>That&apos;s the end of your queue.</source>
        <translation>Danach ist deine Warteschlange zu Ende.</translation>
    </message>
    <message numerus="yes">
        <source>Your queue has %1 tracks: %2, and %n more.</source>
        <translation>
            <numerusform>In deiner Warteschlange sind %1 Songs: %2 und %n weiterer.</numerusform>
            <numerusform>In deiner Warteschlange sind %1 Songs: %2 und %n weitere.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your queue has %n tracks: %1.</source>
        <translation>
            <numerusform>In deiner Warteschlange ist %n Song: %1.</numerusform>
            <numerusform>In deiner Warteschlange sind %n Songs: %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommentRow</name>
    <message>
        <source>Like comment</source>
        <translation>„Mag ich“ für diesen Kommentar</translation>
    </message>
    <message>
        <source>Dislike comment</source>
        <translation>„Mag ich nicht“ für diesen Kommentar</translation>
    </message>
</context>
<context>
    <name>CommentThread</name>
    <message>
        <source>Hide replies</source>
        <translation>Antworten ausblenden</translation>
    </message>
    <message>
        <source>View replies</source>
        <translation>Antworten anzeigen</translation>
    </message>
</context>
<context>
    <name>ContentLanguage</name>
    <message>
        <source>System Default</source>
        <translation>Systemstandard</translation>
    </message>
</context>
<context>
    <name>ContentSourceResolver</name>
    <message>
        <source>hits</source>
        <translation>Hits</translation>
    </message>
    <message>
        <source>by %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>from the %1</source>
        <translation>aus den %1</translation>
    </message>
    <message>
        <source>for %1</source>
        <translation>für %1</translation>
    </message>
</context>
<context>
    <name>EQBand</name>
    <message>
        <source>%1K</source>
        <extracomment>Kilohertz under an equalizer band slider</extracomment>
        <translation>%1k</translation>
    </message>
</context>
<context>
    <name>EQPreset</name>
    <message>
        <source>Flat</source>
        <translation>Neutral</translation>
    </message>
    <message>
        <source>Acoustic</source>
        <translation>Akustik</translation>
    </message>
    <message>
        <source>Bass Booster</source>
        <translation>Bass verstärken</translation>
    </message>
    <message>
        <source>Bass Reducer</source>
        <translation>Bass reduzieren</translation>
    </message>
    <message>
        <source>Classical</source>
        <translation>Klassik</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Dance</translation>
    </message>
    <message>
        <source>Deep</source>
        <translation>Tief</translation>
    </message>
    <message>
        <source>Electronic</source>
        <translation>Elektronisch</translation>
    </message>
    <message>
        <source>Hip-Hop</source>
        <translation>Hip-Hop</translation>
    </message>
    <message>
        <source>Jazz</source>
        <translation>Jazz</translation>
    </message>
    <message>
        <source>Latin</source>
        <translation>Latin</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Loudness</translation>
    </message>
    <message>
        <source>Lounge</source>
        <translation>Lounge</translation>
    </message>
    <message>
        <source>Piano</source>
        <translation>Klavier</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>Pop</translation>
    </message>
    <message>
        <source>R&amp;B</source>
        <translation>R&amp;B</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Rock</translation>
    </message>
    <message>
        <source>Small Speakers</source>
        <translation>Kleine Lautsprecher</translation>
    </message>
    <message>
        <source>Spoken Word</source>
        <translation>Gesprochenes Wort</translation>
    </message>
    <message>
        <source>Treble Booster</source>
        <translation>Höhen verstärken</translation>
    </message>
    <message>
        <source>Treble Reducer</source>
        <translation>Höhen reduzieren</translation>
    </message>
    <message>
        <source>Vocal Booster</source>
        <translation>Gesang verstärken</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>EqualizerAudioEngine</name>
    <message>
        <source>Couldn&apos;t create the equalizer&apos;s PipeWire sink (status %d).</source>
        <translation>Die PipeWire-Senke des Equalizers konnte nicht erstellt werden (Status %d).</translation>
    </message>
    <message>
        <source>The equalizer activates as soon as you start playback.</source>
        <translation>Der Equalizer wird aktiv, sobald du die Wiedergabe startest.</translation>
    </message>
    <message>
        <source>PipeWire refused Tamro access to audio. Toggle the equalizer off and on to try again.</source>
        <translation>PipeWire hat Tamro den Zugriff auf das Audio verweigert. Schalte den Equalizer aus und wieder ein, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Couldn&apos;t create the equalizer audio device. Restarting Tamro usually fixes this.</source>
        <translation>Das Audiogerät des Equalizers konnte nicht erstellt werden. Meist hilft ein Neustart von Tamro.</translation>
    </message>
    <message>
        <source>The equalizer requires PipeWire with pipewire-pulse.</source>
        <translation>Der Equalizer benötigt PipeWire mit pipewire-pulse.</translation>
    </message>
    <message>
        <source>Couldn&apos;t install the audio I/O proc (%d).</source>
        <translation>Die Audio-E/A-Routine konnte nicht installiert werden (%d).</translation>
    </message>
    <message>
        <source>Audio engine failed to start: </source>
        <translation>Die Audio-Engine konnte nicht starten: </translation>
    </message>
    <message>
        <source>The system didn&apos;t report a valid audio format for Tamro&apos;s output. Try disabling the equalizer, starting playback, then enabling it again.</source>
        <translation>Das System hat kein gültiges Audioformat für die Ausgabe von Tamro gemeldet. Deaktiviere den Equalizer, starte die Wiedergabe und aktiviere ihn dann wieder.</translation>
    </message>
</context>
<context>
    <name>EqualizerService</name>
    <message>
        <source>Tamro&apos;s audio isn&apos;t reaching the equalizer. Make sure PipeWire and pipewire-pulse are running, then retry playback or toggle the equalizer off and on.</source>
        <translation>Das Audio von Tamro erreicht den Equalizer nicht. Stelle sicher, dass PipeWire und pipewire-pulse laufen, und starte dann die Wiedergabe erneut oder schalte den Equalizer aus und wieder ein.</translation>
    </message>
</context>
<context>
    <name>EqualizerSettingsView</name>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Enable Equalizer</source>
        <translation>Equalizer aktivieren</translation>
    </message>
    <message>
        <source>Processes Tamro&apos;s audio output through a 6-band equalizer.</source>
        <translation>Leitet Tamros Audioausgabe durch einen 6-Band-Equalizer.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Bands</source>
        <translation>Bänder</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Voreinstellung</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Preamp</source>
        <translation>Vorverstärkung</translation>
    </message>
</context>
<context>
    <name>ErrorView</name>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>ExplicitBadge</name>
    <message>
        <source>Explicit</source>
        <translation>Explizit</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
</context>
<context>
    <name>ExplorePage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Loading explore content...</source>
        <translation>„Erkunden“ wird geladen …</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
</context>
<context>
    <name>ExtensionOptionsView</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>ExtensionsManager</name>
    <message>
        <source>manifest.json not found in the selected folder.</source>
        <translation>Im ausgewählten Ordner wurde keine manifest.json gefunden.</translation>
    </message>
    <message>
        <source>Could not read or parse manifest.json.</source>
        <translation>manifest.json konnte nicht gelesen oder ausgewertet werden.</translation>
    </message>
    <message>
        <source>Could not read or parse manifest.json: %1.</source>
        <translation>manifest.json konnte nicht gelesen oder ausgewertet werden: %1.</translation>
    </message>
    <message>
        <source>Could not determine the extensions storage location.</source>
        <translation>Der Speicherort für Erweiterungen konnte nicht bestimmt werden.</translation>
    </message>
</context>
<context>
    <name>ExtensionsSettingsPane</name>
    <message>
        <source>Installed Extensions</source>
        <translation>Installierte Erweiterungen</translation>
    </message>
    <message>
        <source>No Extensions Added</source>
        <translation>Keine Erweiterungen hinzugefügt</translation>
    </message>
    <message>
        <source>Add an extension folder to get started.</source>
        <translation>Füge einen Erweiterungsordner hinzu, um loszulegen.</translation>
    </message>
    <message>
        <source>Options…</source>
        <translation>Optionen …</translation>
    </message>
    <message>
        <source>Configure extension</source>
        <translation>Erweiterung konfigurieren</translation>
    </message>
    <message>
        <source>Remove extension</source>
        <translation>Erweiterung entfernen</translation>
    </message>
    <message>
        <source>Add Extension…</source>
        <translation>Erweiterung hinzufügen …</translation>
    </message>
    <message>
        <source>About Extensions</source>
        <translation>Über Erweiterungen</translation>
    </message>
    <message>
        <source>Extensions are loaded at launch; their content scripts and styles run in Tamro&apos;s web pages. Changes take effect after restarting Tamro.</source>
        <translation>Erweiterungen werden beim Start geladen; ihre Inhaltsskripte und Stile laufen in den Webseiten von Tamro. Änderungen werden nach einem Neustart von Tamro wirksam.</translation>
    </message>
    <message>
        <source>Only extensions with a valid **manifest.json** are supported.</source>
        <translation>Nur Erweiterungen mit einer gültigen **manifest.json** werden unterstützt.</translation>
    </message>
    <message>
        <source>Select Extension Folder</source>
        <translation>Erweiterungsordner auswählen</translation>
    </message>
    <message>
        <source>Select the folder containing the extension&apos;s &apos;manifest.json&apos; file.</source>
        <translation>Wähle den Ordner, der die Datei „manifest.json“ der Erweiterung enthält.</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>FavoriteItem</name>
    <message>
        <source>1 song</source>
        <translation>1 Song</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Songs</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
</context>
<context>
    <name>FavoriteItemCard</name>
    <message>
        <source>Song</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <source>Drag to reorder</source>
        <translation>Zum Neuordnen ziehen</translation>
    </message>
</context>
<context>
    <name>FavoritesSection</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
</context>
<context>
    <name>FeedItem</name>
    <message>
        <source>Number %1, %2</source>
        <translation>Nummer %1, %2</translation>
    </message>
    <message>
        <source>Explicit</source>
        <translation>Explizit</translation>
    </message>
</context>
<context>
    <name>FolderPicker</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsPane</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>App Appearance</source>
        <translation>Erscheinungsbild der App</translation>
    </message>
    <message>
        <source>Choose light or dark mode for Tamro, or match the system setting</source>
        <translation>Wähle den hellen oder dunklen Modus für Tamro oder folge der Systemeinstellung</translation>
    </message>
    <message>
        <source>Behavior</source>
        <translation>Verhalten</translation>
    </message>
    <message>
        <source>Default Page on Launch</source>
        <translation>Erste Seite beim Start</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Content Language</source>
        <translation>Inhaltssprache</translation>
    </message>
    <message>
        <source>Choose the language for content and search results from YouTube Music</source>
        <translation>Wähle die Sprache für Inhalte und Suchergebnisse von YouTube Music</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>Bildercache</translation>
    </message>
    <message>
        <source>Clearing...</source>
        <translation>Wird geleert …</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>Cache leeren</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Sign Out Incomplete</source>
        <translation>Abmeldung unvollständig</translation>
    </message>
    <message>
        <source>Tamro could not remove saved sign-in data. Try signing out again before quitting.</source>
        <extracomment>Sign-out durable storage failure message</extracomment>
        <translation>Tamro konnte die gespeicherten Anmeldedaten nicht entfernen. Melde dich vor dem Beenden erneut ab.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>GenerationError</name>
    <message>
        <source>The request is too long for the on-device model.</source>
        <translation>Die Anfrage ist für das lokale Modell zu lang.</translation>
    </message>
    <message>
        <source>The on-device model&apos;s assets are not available right now.</source>
        <translation>Die Daten des lokalen Modells sind gerade nicht verfügbar.</translation>
    </message>
    <message>
        <source>The request was blocked by the model&apos;s safety guardrails.</source>
        <translation>Die Anfrage wurde von den Schutzmechanismen des Modells blockiert.</translation>
    </message>
    <message>
        <source>The model does not support one of the generation guides.</source>
        <translation>Das Modell unterstützt eine der Generierungsvorgaben nicht.</translation>
    </message>
    <message>
        <source>The on-device model does not support this language.</source>
        <translation>Das lokale Modell unterstützt diese Sprache nicht.</translation>
    </message>
    <message>
        <source>The model&apos;s answer could not be read.</source>
        <translation>Die Antwort des Modells konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The on-device model is busy. Try again in a moment.</source>
        <translation>Das lokale Modell ist ausgelastet. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The on-device model is already answering another request.</source>
        <translation>Das lokale Modell beantwortet bereits eine andere Anfrage.</translation>
    </message>
    <message>
        <source>The model declined to answer this request.</source>
        <translation>Das Modell hat es abgelehnt, diese Anfrage zu beantworten.</translation>
    </message>
    <message>
        <source>The on-device model failed to answer.</source>
        <translation>Das lokale Modell konnte nicht antworten.</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Load More History</source>
        <translation>Mehr Verlauf laden</translation>
    </message>
    <message>
        <source>Loading more history...</source>
        <translation>Weiterer Verlauf wird geladen …</translation>
    </message>
    <message>
        <source>Listening History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
</context>
<context>
    <name>HomeSectionItem</name>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>EP</source>
        <translation>EP</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>Folge</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
</context>
<context>
    <name>IntelligenceSettingsView</name>
    <message>
        <source>Local Language Model</source>
        <translation>Lokales Sprachmodell</translation>
    </message>
    <message>
        <source>Model server</source>
        <translation>Modellserver</translation>
    </message>
    <message>
        <source>A chat server on this computer (127.0.0.1, [::1] or localhost); nothing is sent elsewhere.</source>
        <translation>Ein Chat-Server auf diesem Computer (127.0.0.1, [::1] oder localhost); nichts wird anderswohin gesendet.</translation>
    </message>
    <message>
        <source>AI responses follow your system language settings.</source>
        <translation>KI-Antworten folgen den Spracheinstellungen deines Systems.</translation>
    </message>
    <message>
        <source>Enable AI Features</source>
        <translation>KI-Funktionen aktivieren</translation>
    </message>
    <message>
        <source>When enabled, Tamro can add richer queue analysis, AI-powered playlist refinement, and lyrics explanations.</source>
        <translation>Wenn aktiviert, kann Tamro die Warteschlange ausführlicher analysieren, Playlists mit KI verfeinern und Songtexte erklären.</translation>
    </message>
    <message>
        <source>Command Bar</source>
        <translation>Befehlsleiste</translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation>Strg+K</translation>
    </message>
    <message>
        <source>Open the command bar to control music with natural language. Try saying &quot;play something chill&quot; or &quot;add jazz to queue&quot;.</source>
        <translation>Öffne die Befehlsleiste, um Musik mit natürlicher Sprache zu steuern. Versuche etwa „play something chill“ oder „add jazz to queue“.</translation>
    </message>
    <message>
        <source>The command bar stays available even if the local language model is off, with AI enhancing only the richer interpretations and summaries.</source>
        <translation>Die Befehlsleiste bleibt auch ohne lokales Sprachmodell verfügbar; die KI ergänzt nur die ausführlicheren Deutungen und Zusammenfassungen.</translation>
    </message>
    <message>
        <source>Refresh AI Status</source>
        <translation>KI-Status aktualisieren</translation>
    </message>
    <message>
        <source>Tamro creates fresh AI sessions per request. Refresh the status if the language model server starts or finishes loading while the app is open.</source>
        <translation>Tamro beginnt für jede Anfrage eine neue KI-Sitzung. Aktualisiere den Status, wenn der Sprachmodellserver startet oder fertig geladen hat, während die App geöffnet ist.</translation>
    </message>
</context>
<context>
    <name>ItemMenu</name>
    <message>
        <source>Remove from Playlist</source>
        <translation>Aus der Playlist entfernen</translation>
    </message>
    <message>
        <source>Remove from Queue</source>
        <translation>Aus der Warteschlange entfernen</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Unlike</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
    <message>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
    <message>
        <source>Remove Dislike</source>
        <translation>„Mag ich nicht“ entfernen</translation>
    </message>
    <message>
        <source>Start Radio</source>
        <translation>Radio starten</translation>
    </message>
    <message>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Library</source>
        <translation>Aus der Mediathek entfernen</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Play Next</source>
        <translation>Als Nächstes wiedergeben</translation>
    </message>
    <message>
        <source>Add to Queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message>
        <source>Go to Artist</source>
        <translation>Zum Künstler</translation>
    </message>
    <message>
        <source>Go to Album</source>
        <translation>Zum Album</translation>
    </message>
    <message>
        <source>View Album</source>
        <translation>Album ansehen</translation>
    </message>
    <message>
        <source>View Audiobook</source>
        <translation>Hörbuch ansehen</translation>
    </message>
    <message>
        <source>View Playlist</source>
        <translation>Playlist ansehen</translation>
    </message>
    <message>
        <source>View Artist</source>
        <translation>Künstler ansehen</translation>
    </message>
    <message>
        <source>View Profile</source>
        <translation>Profil ansehen</translation>
    </message>
    <message>
        <source>View Podcast</source>
        <translation>Podcast ansehen</translation>
    </message>
    <message>
        <source>Retry Loading Playlists</source>
        <translation>Playlists erneut laden</translation>
    </message>
    <message>
        <source>Create Playlist…</source>
        <translation>Playlist erstellen …</translation>
    </message>
    <message>
        <source>Creating Playlist…</source>
        <translation>Playlist wird erstellt …</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <source>Move to End</source>
        <translation>Ganz nach unten</translation>
    </message>
    <message>
        <source>Delete Playlist…</source>
        <translation>Playlist löschen …</translation>
    </message>
</context>
<context>
    <name>LaunchCommandLine</name>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Rufen Sie &apos;%1 --help&apos; auf, um mehr zu erfahren.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Zeigt diese Hilfe.</translation>
    </message>
    <message>
        <source>Shows Tamro&apos;s version.</source>
        <translation>Zeigt die Version von Tamro.</translation>
    </message>
    <message>
        <source>Runs a playback action (PlayPause, Next or Previous) in the Tamro already running, or in the one it starts.</source>
        <translation>Führt eine Wiedergabeaktion (PlayPause, Next oder Previous) im bereits laufenden Tamro aus oder in dem, das gestartet wird.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Desktop client for YouTube Music, with a mode for YouTube videos.</source>
        <translation>Desktop-Client für YouTube Music, mit einem Modus für YouTube-Videos.</translation>
    </message>
    <message>
        <source>A tamro: link, or a web link to a song, a video, a playlist, an album or an artist, to open.</source>
        <translation>Ein tamro:-Link oder ein Web-Link zu einem Song, einem Video, einer Playlist, einem Album oder einem Künstler, der geöffnet wird.</translation>
    </message>
    <message>
        <source>link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>LaunchPage</name>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Moods &amp; Genres</source>
        <translation>Stimmungen &amp; Genres</translation>
    </message>
    <message>
        <source>New Releases</source>
        <translation>Neuerscheinungen</translation>
    </message>
    <message>
        <source>Liked Music</source>
        <translation>Lieblingssongs</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Last Used</source>
        <translation>Zuletzt verwendet</translation>
    </message>
</context>
<context>
    <name>LibraryCard</name>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Playlist track count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Uploaded songs count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Uploads</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
</context>
<context>
    <name>LibraryFilter</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <source>Uploads</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <source>Your library is empty</source>
        <translation>Deine Mediathek ist leer</translation>
    </message>
    <message>
        <source>Save playlists, follow artists, and subscribe to podcasts on YouTube Music to see them here.</source>
        <translation>Speichere Playlists, folge Künstlern und abonniere Podcasts auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <source>No playlists yet</source>
        <translation>Noch keine Playlists</translation>
    </message>
    <message>
        <source>Create or save playlists on YouTube Music to see them here.</source>
        <translation>Erstelle oder speichere Playlists auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <source>No albums yet</source>
        <translation>Noch keine Alben</translation>
    </message>
    <message>
        <source>Save albums on YouTube Music to see them here.</source>
        <translation>Speichere Alben auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <source>No uploaded songs yet</source>
        <translation>Noch keine hochgeladenen Songs</translation>
    </message>
    <message>
        <source>Upload songs to YouTube Music to browse them here.</source>
        <translation>Lade Songs auf YouTube Music hoch, um sie hier zu durchsuchen.</translation>
    </message>
    <message>
        <source>No artists yet</source>
        <translation>Noch keine Künstler</translation>
    </message>
    <message>
        <source>Follow artists on YouTube Music to see them here.</source>
        <translation>Folge Künstlern auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <source>No podcasts yet</source>
        <translation>Noch keine Podcasts</translation>
    </message>
    <message>
        <source>Subscribe to podcasts on YouTube Music to see them here.</source>
        <translation>Abonniere Podcasts auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
</context>
<context>
    <name>LibraryPage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Loading your library...</source>
        <translation>Deine Mediathek wird geladen …</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
</context>
<context>
    <name>LikedMusicPlaylist</name>
    <message>
        <source>Liked Music</source>
        <translation>Lieblingssongs</translation>
    </message>
</context>
<context>
    <name>LiveBadge</name>
    <message>
        <source>LIVE</source>
        <extracomment>Live badge on artist episode card</extracomment>
        <translation>LIVE</translation>
    </message>
</context>
<context>
    <name>LoadMoreFooter</name>
    <message>
        <source>Load More</source>
        <translation>Mehr laden</translation>
    </message>
    <message>
        <source>Loading more...</source>
        <translation>Weitere werden geladen …</translation>
    </message>
</context>
<context>
    <name>LoadingError</name>
    <message>
        <source>Connection Error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Data Error</source>
        <translation>Datenfehler</translation>
    </message>
    <message>
        <source>Server Error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>Playback Error</source>
        <translation>Wiedergabefehler</translation>
    </message>
    <message>
        <source>Invalid Input</source>
        <translation>Ungültige Eingabe</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Authentication Required</source>
        <translation>Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>Unable to connect. Please check your internet connection.</source>
        <translation>Keine Verbindung möglich. Bitte prüfe deine Internetverbindung.</translation>
    </message>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>LoginSheetWindow</name>
    <message>
        <source>Sign in to YouTube Music</source>
        <translation>Bei YouTube Music anmelden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Sign-In Temporarily Unavailable</source>
        <translation>Anmeldung vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>Sign-In Cleanup Required</source>
        <translation>Bereinigung der Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>Tamro could not read saved sign-in data. Retry to restore your session.</source>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht lesen. Versuche es erneut, um deine Sitzung wiederherzustellen.</translation>
    </message>
    <message>
        <source>Tamro could not safely clear saved sign-in data. Retry before signing in again.</source>
        <extracomment>Failed login cleanup explanation</extracomment>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht sicher löschen. Versuche es erneut, bevor du dich wieder anmeldest.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Sign Out Incomplete</source>
        <translation>Abmeldung unvollständig</translation>
    </message>
    <message>
        <source>Tamro could not remove saved sign-in data. Try signing out again before quitting.</source>
        <extracomment>Sign-out durable storage failure message</extracomment>
        <translation>Tamro konnte die gespeicherten Anmeldedaten nicht entfernen. Melde dich vor dem Beenden erneut ab.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LoopbackLanguageModelBackend</name>
    <message>
        <source>not a web address</source>
        <translation>keine Webadresse</translation>
    </message>
    <message>
        <source>only http and https addresses are used</source>
        <translation>nur HTTP- und HTTPS-Adressen werden verwendet</translation>
    </message>
    <message>
        <source>the address carries more than a host, port and path</source>
        <translation>die Adresse enthält mehr als Host, Port und Pfad</translation>
    </message>
    <message>
        <source>only this machine&apos;s loopback addresses are used</source>
        <translation>nur Loopback-Adressen dieses Computers werden verwendet</translation>
    </message>
</context>
<context>
    <name>LyricsExplanation</name>
    <message>
        <source>Analyzing...</source>
        <translation>Wird analysiert …</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>LyricsPanel</name>
    <message>
        <source>No Song Playing</source>
        <translation>Es wird kein Song wiedergegeben</translation>
    </message>
    <message>
        <source>Play a song to view its lyrics here.</source>
        <extracomment>No song playing lyrics message</extracomment>
        <translation>Starte einen Song, um hier seinen Songtext zu sehen.</translation>
    </message>
    <message>
        <source>No Lyrics Available</source>
        <translation>Kein Songtext verfügbar</translation>
    </message>
    <message>
        <source>There aren&apos;t any lyrics available for this song.</source>
        <extracomment>Lyrics unavailable message</extracomment>
        <translation>Für diesen Song ist kein Songtext verfügbar.</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <source>Loading lyrics...</source>
        <extracomment>Lyrics panel loading state</extracomment>
        <translation>Songtext wird geladen …</translation>
    </message>
    <message>
        <source>Explain lyrics with AI</source>
        <translation>Songtext mit KI erklären</translation>
    </message>
</context>
<context>
    <name>MainContent</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>MediaControlStyle</name>
    <message>
        <source>Skip Forward/Backward</source>
        <translation>Vor-/Zurückspringen</translation>
    </message>
    <message>
        <source>Next/Previous Track</source>
        <translation>Nächster/Vorheriger Titel</translation>
    </message>
</context>
<context>
    <name>MiniPlayerHoverChrome</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Return to Tamro</source>
        <translation>Zurück zu Tamro</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>MiniPlayerQueuePane</name>
    <message>
        <source>No Queue</source>
        <translation>Keine Warteschlange</translation>
    </message>
    <message>
        <source>Songs you play next will appear here.</source>
        <translation>Songs, die als Nächstes laufen, erscheinen hier.</translation>
    </message>
    <message>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>MiniPlayerSeekSection</name>
    <message>
        <source>Seek</source>
        <translation>Spulen</translation>
    </message>
</context>
<context>
    <name>MiniPlayerTrackActions</name>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
</context>
<context>
    <name>MiniPlayerTransport</name>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>MoodCategoryPage</name>
    <message>
        <source>No Content Available</source>
        <translation>Keine Inhalte verfügbar</translation>
    </message>
    <message>
        <source>No songs or playlists found in this category.</source>
        <translation>In dieser Kategorie wurden keine Songs oder Playlists gefunden.</translation>
    </message>
</context>
<context>
    <name>MusicSettingsPane</name>
    <message>
        <source>Now Playing</source>
        <translation>Aktuelle Wiedergabe</translation>
    </message>
    <message>
        <source>Show Now Playing Notifications</source>
        <translation>Benachrichtigungen zur Wiedergabe zeigen</translation>
    </message>
    <message>
        <source>Show a notification when a new track starts playing</source>
        <translation>Eine Benachrichtigung zeigen, wenn ein neuer Titel beginnt</translation>
    </message>
    <message>
        <source>Now Playing Controls</source>
        <translation>Schaltflächen der Mediensteuerung</translation>
    </message>
    <message>
        <source>Choose which buttons the desktop&apos;s media controls show</source>
        <translation>Wähle, welche Schaltflächen die Mediensteuerung des Desktops zeigt</translation>
    </message>
    <message>
        <source>Keep Mini Player on Top</source>
        <translation>Mini-Player im Vordergrund halten</translation>
    </message>
    <message>
        <source>Keep the mini player visible above other windows</source>
        <translation>Den Mini-Player über anderen Fenstern zeigen</translation>
    </message>
    <message>
        <source>Remember Shuffle &amp; Repeat</source>
        <translation>Zufallswiedergabe &amp; Wiederholen merken</translation>
    </message>
    <message>
        <source>Save shuffle and repeat settings across app restarts</source>
        <translation>Zufalls- und Wiederholungseinstellungen über Neustarts hinweg speichern</translation>
    </message>
    <message>
        <source>Smart Shuffle</source>
        <translation>Smarte Zufallswiedergabe</translation>
    </message>
    <message>
        <source>Enable Smart Shuffle</source>
        <translation>Smarte Zufallswiedergabe aktivieren</translation>
    </message>
    <message>
        <source>Adds a third &apos;smart&apos; state to the shuffle button that interleaves recommended tracks into your queue</source>
        <translation>Fügt der Zufallswiedergabe einen dritten, „smarten“ Zustand hinzu, der empfohlene Songs in deine Warteschlange einstreut</translation>
    </message>
    <message>
        <source>Insert a suggestion every</source>
        <translation>Einen Vorschlag einfügen nach je</translation>
    </message>
    <message>
        <source>songs</source>
        <translation>Songs</translation>
    </message>
    <message>
        <source>How far apart suggestions are placed (every N of your playlist&apos;s songs)</source>
        <translation>Abstand der Vorschläge (nach je N Songs deiner Playlist)</translation>
    </message>
    <message>
        <source>Suggestions per insertion</source>
        <translation>Vorschläge pro Einfügung</translation>
    </message>
    <message>
        <source>How many recommended tracks to drop in at each insertion point</source>
        <translation>Wie viele empfohlene Songs an jeder Stelle eingefügt werden</translation>
    </message>
    <message>
        <source>Keep suggestions queued ahead</source>
        <translation>Vorschläge im Voraus bereithalten</translation>
    </message>
    <message>
        <source>tracks</source>
        <translation>Songs</translation>
    </message>
    <message>
        <source>How many recommendations to keep ready ahead of the current track</source>
        <translation>Wie viele Empfehlungen vor dem aktuellen Titel bereitstehen</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Playback Audio Quality</source>
        <translation>Audioqualität der Wiedergabe</translation>
    </message>
    <message>
        <source>Choose the preferred audio quality for YouTube Music playback</source>
        <translation>Wähle die bevorzugte Audioqualität für die Wiedergabe von YouTube Music</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <source>Enable Synced Lyrics</source>
        <translation>Synchronisierte Songtexte aktivieren</translation>
    </message>
    <message>
        <source>Fetch and display real-time synced lyrics when available</source>
        <translation>Synchronisierte Songtexte laden und in Echtzeit anzeigen, wenn verfügbar</translation>
    </message>
    <message>
        <source>Romanize Lyrics</source>
        <translation>Songtexte in lateinischer Schrift zeigen</translation>
    </message>
    <message>
        <source>Show romanized text (romaji, pinyin, etc.) below non-Latin lyrics</source>
        <translation>Lateinische Umschrift (Romaji, Pinyin usw.) unter Songtexten in anderen Schriften zeigen</translation>
    </message>
</context>
<context>
    <name>NavigationItem</name>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Moods &amp; Genres</source>
        <translation>Stimmungen &amp; Genres</translation>
    </message>
    <message>
        <source>New Releases</source>
        <translation>Neuerscheinungen</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <source>Liked Music</source>
        <translation>Lieblingssongs</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>NextPageError</name>
    <message>
        <source>Couldn&apos;t load more</source>
        <translation>Weitere konnten nicht geladen werden</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>PageRegistry</name>
    <message>
        <source>Loading charts...</source>
        <translation>Charts werden geladen …</translation>
    </message>
    <message>
        <source>Loading moods &amp; genres...</source>
        <translation>Stimmungen &amp; Genres werden geladen …</translation>
    </message>
    <message>
        <source>Loading new releases...</source>
        <translation>Neuerscheinungen werden geladen …</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Moods &amp; Genres</source>
        <translation>Stimmungen &amp; Genres</translation>
    </message>
    <message>
        <source>New Releases</source>
        <translation>Neuerscheinungen</translation>
    </message>
</context>
<context>
    <name>PlaybackAudioQuality</name>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
</context>
<context>
    <name>PlayerBarActionRow</name>
    <message>
        <source>Mix tracks</source>
        <translation>Songs im Mix</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>PlayerBarAdIndicator</name>
    <message>
        <source>Ad</source>
        <extracomment>Compact badge shown during an advertisement</extracomment>
        <translation>Werbung</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>Werbung</translation>
    </message>
</context>
<context>
    <name>PlayerBarProgressLane</name>
    <message>
        <source>Live stream</source>
        <translation>Livestream</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Playback position</source>
        <translation>Wiedergabeposition</translation>
    </message>
    <message>
        <source>Now Playing</source>
        <translation>Aktuelle Wiedergabe</translation>
    </message>
</context>
<context>
    <name>PlayerBarProgressSection</name>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>PlayerBarSongInfo</name>
    <message>
        <source>Go to Album</source>
        <translation>Zum Album</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Liked</source>
        <translation>Mit „Mag ich“ markiert</translation>
    </message>
    <message>
        <source>Not liked</source>
        <translation>Nicht mit „Mag ich“ markiert</translation>
    </message>
    <message>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
    <message>
        <source>Disliked</source>
        <translation>Mit „Mag ich nicht“ markiert</translation>
    </message>
    <message>
        <source>Not disliked</source>
        <translation>Nicht mit „Mag ich nicht“ markiert</translation>
    </message>
</context>
<context>
    <name>PlayerBarToggles</name>
    <message>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <source>Showing</source>
        <translation>Eingeblendet</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>PlayerBarVerticalSlider</name>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>PlaylistDetail</name>
    <message>
        <source>1 song</source>
        <translation>1 Song</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Songs</translation>
    </message>
</context>
<context>
    <name>PlaylistDetailPage</name>
    <message>
        <source>Loading playlist...</source>
        <translation>Playlist wird geladen …</translation>
    </message>
    <message>
        <source>Uploads</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
</context>
<context>
    <name>PlaylistTrackRow</name>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
</context>
<context>
    <name>PodcastEpisodeRow</name>
    <message>
        <source>Played</source>
        <translation>Gehört</translation>
    </message>
</context>
<context>
    <name>PodcastShowPage</name>
    <message>
        <source>Play Latest</source>
        <translation>Neueste wiedergeben</translation>
    </message>
    <message>
        <source>In Library</source>
        <translation>In der Mediathek</translation>
    </message>
    <message>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>Subscription Error</source>
        <translation>Abo-Fehler</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Ein unbekannter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PodcastsPage</name>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Loading podcasts...</source>
        <translation>Podcasts werden geladen …</translation>
    </message>
    <message>
        <source>•</source>
        <translation>•</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
</context>
<context>
    <name>PullToRefreshModifier</name>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>QueueCloseButton</name>
    <message>
        <source>Close Queue</source>
        <translation>Warteschlange schließen</translation>
    </message>
</context>
<context>
    <name>QueueEmptyState</name>
    <message>
        <source>No Queue</source>
        <translation>Keine Warteschlange</translation>
    </message>
    <message>
        <source>Play songs from a playlist or album to build your queue.</source>
        <translation>Starte Songs aus einer Playlist oder einem Album, um deine Warteschlange zu füllen.</translation>
    </message>
</context>
<context>
    <name>QueueFooterActions</name>
    <message>
        <source>Undo the last queue change.</source>
        <translation>Die letzte Änderung der Warteschlange rückgängig machen.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo the last undone queue change.</source>
        <translation>Die zuletzt rückgängig gemachte Änderung der Warteschlange wiederherstellen.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Shuffle the queue, keeping the current song first.</source>
        <translation>Warteschlange mischen, der aktuelle Song bleibt vorn.</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <source>Save to Playlist</source>
        <translation>Als Playlist speichern</translation>
    </message>
    <message>
        <source>Clear the entire queue and stop playback.</source>
        <translation>Die ganze Warteschlange leeren und die Wiedergabe stoppen.</translation>
    </message>
    <message>
        <source>Clear Queue</source>
        <translation>Warteschlange leeren</translation>
    </message>
</context>
<context>
    <name>QueueListModel</name>
    <message>
        <source>Unknown Artist</source>
        <translation>Unbekannter Künstler</translation>
    </message>
</context>
<context>
    <name>QueuePopup</name>
    <message>
        <source>Up Next</source>
        <translation>Als Nächstes</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Open queue in side panel</source>
        <translation>Warteschlange im Seitenbereich öffnen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>QueueRowView</name>
    <message>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>QueueSidePanel</name>
    <message>
        <source>Up Next</source>
        <translation>Als Nächstes</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Duplikate entfernen</translation>
    </message>
    <message>
        <source>Remove Duplicates: delete repeated songs from the queue and keep the first occurrence of each.</source>
        <translation>Duplikate entfernen: wiederholte Songs aus der Warteschlange löschen und jeweils das erste Vorkommen behalten.</translation>
    </message>
    <message>
        <source>Close side panel</source>
        <translation>Seitenbereich schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>QueueTableCell</name>
    <message>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>RefinePlaylistSheet</name>
    <message>
        <source>Refine Playlist</source>
        <translation>Playlist verfeinern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>What would you like to change?</source>
        <translation>Was möchtest du ändern?</translation>
    </message>
    <message>
        <source>e.g., Remove slow songs, reorder by energy...</source>
        <translation>z. B. langsame Songs entfernen, nach Energie ordnen …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Verfeinern</translation>
    </message>
    <message>
        <source>Analyzing playlist...</source>
        <translation>Playlist wird analysiert …</translation>
    </message>
    <message>
        <source>Analyzing...</source>
        <translation>Wird analysiert …</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Wird verarbeitet …</translation>
    </message>
    <message>
        <source>No changes suggested. The playlist looks good!</source>
        <translation>Keine Änderungen vorgeschlagen. Die Playlist passt so!</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Suggested Removals</source>
        <translation>Vorgeschlagene Entfernungen</translation>
    </message>
</context>
<context>
    <name>ScrobblingSettingsPane</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>No Scrobbling Services</source>
        <translation>Keine Scrobbling-Dienste</translation>
    </message>
    <message>
        <source>No scrobbling services are available to configure.</source>
        <translation>Es sind keine Scrobbling-Dienste zum Einrichten verfügbar.</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <source>Search songs, albums, artists...</source>
        <translation>Songs, Alben, Künstler suchen …</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Search for your favorite music</source>
        <translation>Suche nach deiner Lieblingsmusik</translation>
    </message>
    <message>
        <source>Press Enter to search</source>
        <translation>Zum Suchen die Eingabetaste drücken</translation>
    </message>
    <message>
        <source>Find songs, albums, artists, and playlists</source>
        <translation>Finde Songs, Alben, Künstler und Playlists</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche läuft …</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>Keine Ergebnisse gefunden</translation>
    </message>
    <message>
        <source>Try searching for something else</source>
        <translation>Versuche es mit einem anderen Suchbegriff</translation>
    </message>
</context>
<context>
    <name>SearchResultItem</name>
    <message>
        <source>Song</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Audiobook</source>
        <translation>Hörbuch</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>Folge</translation>
    </message>
</context>
<context>
    <name>SeeAllLink</name>
    <message>
        <source>See all</source>
        <translation>Alle ansehen</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>Scrobbling</source>
        <translation>Scrobbling</translation>
    </message>
    <message>
        <source>Extensions</source>
        <translation>Erweiterungen</translation>
    </message>
    <message>
        <source>Intelligence</source>
        <translation>Intelligenz</translation>
    </message>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
</context>
<context>
    <name>SharePicker</name>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Send by Email</source>
        <translation>Per E-Mail senden</translation>
    </message>
</context>
<context>
    <name>ShelfArrow</name>
    <message>
        <source>Scroll %1 left</source>
        <translation>%1 nach links blättern</translation>
    </message>
    <message>
        <source>Scroll %1 right</source>
        <translation>%1 nach rechts blättern</translation>
    </message>
    <message>
        <source>Scrolls this shelf by one page</source>
        <translation>Blättert diese Reihe um eine Seite weiter</translation>
    </message>
</context>
<context>
    <name>SidebarProfileView</name>
    <message>
        <source>Failed to load</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
    <message>
        <source>Guest Mode</source>
        <translation>Gastmodus</translation>
    </message>
    <message>
        <source>Tap to retry</source>
        <translation>Klicken, um es erneut zu versuchen</translation>
    </message>
</context>
<context>
    <name>SidebarSectionHeader</name>
    <message>
        <source>Create Playlist</source>
        <translation>Playlist erstellen</translation>
    </message>
</context>
<context>
    <name>SimplePlaylistDetailPage</name>
    <message>
        <source>Loading playlist...</source>
        <translation>Playlist wird geladen …</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
</context>
<context>
    <name>SongActionsHelper</name>
    <message>
        <source>Unable to Delete Playlist</source>
        <translation>Playlist kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Make sure this is a playlist you created, then try again.</source>
        <translation>Prüfe, ob du diese Playlist erstellt hast, und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>Playlist Name Required</source>
        <translation>Name der Playlist fehlt</translation>
    </message>
    <message>
        <source>Enter a name for the playlist and try again.</source>
        <translation>Gib einen Namen für die Playlist ein und versuche es erneut.</translation>
    </message>
    <message>
        <source>Unable to Create Playlist</source>
        <translation>Playlist kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Try again after switching accounts.</source>
        <translation>Versuche es nach dem Kontowechsel erneut.</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>Prüfe deine Verbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Create Playlist</source>
        <translation>Playlist erstellen</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Playlist name</source>
        <translation>Name der Playlist</translation>
    </message>
    <message>
        <source>Delete “%1”?</source>
        <translation>„%1“ löschen?</translation>
    </message>
    <message>
        <source>This permanently deletes the playlist from YouTube Music. You can only delete playlists you created.</source>
        <translation>Die Playlist wird endgültig aus YouTube Music gelöscht. Du kannst nur Playlists löschen, die du erstellt hast.</translation>
    </message>
    <message>
        <source>Delete Playlist</source>
        <translation>Playlist löschen</translation>
    </message>
</context>
<context>
    <name>SourceToggleView</name>
    <message>
        <source>Switch to YouTube Music</source>
        <translation>Zu YouTube Music wechseln</translation>
    </message>
    <message>
        <source>Switch to YouTube</source>
        <translation>Zu YouTube wechseln</translation>
    </message>
</context>
<context>
    <name>ToastView</name>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TopSongsPage</name>
    <message>
        <source>Loading songs...</source>
        <translation>Songs werden geladen …</translation>
    </message>
</context>
<context>
    <name>UpdateBackend</name>
    <message>
        <source>This build has no update feed.</source>
        <translation>Dieser Build hat keine Update-Quelle.</translation>
    </message>
    <message>
        <source>The update feed is not an https address.</source>
        <translation>Die Update-Quelle ist keine HTTPS-Adresse.</translation>
    </message>
    <message>
        <source>The update feed answered with status %1.</source>
        <translation>Die Update-Quelle antwortete mit Status %1.</translation>
    </message>
    <message>
        <source>The update feed left https.</source>
        <translation>Die Update-Quelle leitet auf eine Adresse ohne HTTPS um.</translation>
    </message>
    <message>
        <source>The update feed&apos;s answer could not be read.</source>
        <translation>Die Antwort der Update-Quelle war nicht lesbar.</translation>
    </message>
    <message>
        <source>The update feed&apos;s answer is larger than the most the app reads.</source>
        <translation>Die Antwort der Update-Quelle ist größer, als die App höchstens liest.</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Open Release Page</source>
        <translation>Release-Seite öffnen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UserAccount</name>
    <message>
        <source>Personal</source>
        <translation>Persönlich</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>Brand-Konto</translation>
    </message>
</context>
<context>
    <name>VideoPresentation</name>
    <message>
        <source>Watched %1%</source>
        <extracomment>Accessibility label for a partially-watched video card
----------
Accessibility label describing how much of a video has been watched</extracomment>
        <translation>%1 % angesehen</translation>
    </message>
    <message>
        <source>LIVE</source>
        <extracomment>Badge on live stream thumbnails</extracomment>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Playlist</source>
        <extracomment>Kind label on playlist rows</extracomment>
        <translation>Playlist</translation>
    </message>
</context>
<context>
    <name>WatchChaptersSection</name>
    <message>
        <source>Chapters</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>Video chapters</source>
        <translation>Videokapitel</translation>
    </message>
</context>
<context>
    <name>WatchCommentsSection</name>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Post comment</source>
        <translation>Kommentar senden</translation>
    </message>
    <message>
        <source>No comments yet.</source>
        <translation>Noch keine Kommentare.</translation>
    </message>
    <message>
        <source>Show more comments</source>
        <translation>Weitere Kommentare anzeigen</translation>
    </message>
</context>
<context>
    <name>WatchRelatedColumn</name>
    <message>
        <source>Related</source>
        <translation>Ähnliche Videos</translation>
    </message>
</context>
<context>
    <name>WatchSurface</name>
    <message>
        <source>This video is playing in the pop-out player.</source>
        <translation>Dieses Video läuft im schwebenden Fenster.</translation>
    </message>
    <message>
        <source>Move Video Here</source>
        <translation>Video hierher holen</translation>
    </message>
</context>
<context>
    <name>WhatsNewSheet</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Mehr erfahren</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>YTMusicError</name>
    <message>
        <source>Try again. If the problem persists, the service may be temporarily unavailable.</source>
        <translation>Versuche es erneut. Tritt das Problem weiter auf, ist der Dienst vielleicht vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>Sign in to your YouTube Music account.</source>
        <translation>Melde dich bei deinem YouTube-Music-Konto an.</translation>
    </message>
    <message>
        <source>Unable to connect. Please check your internet connection.</source>
        <translation>Keine Verbindung möglich. Bitte prüfe deine Internetverbindung.</translation>
    </message>
    <message>
        <source>Unable to load content. Please try again.</source>
        <translation>Inhalte können nicht geladen werden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Something went wrong (Error %1).</source>
        <translation>Etwas ist schiefgelaufen (Fehler %1).</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Etwas ist schiefgelaufen. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Unable to play this track. Try a different one.</source>
        <translation>Dieser Titel kann nicht wiedergegeben werden. Versuche einen anderen.</translation>
    </message>
    <message>
        <source>Your session has expired. Please sign in again.</source>
        <translation>Deine Sitzung ist abgelaufen. Bitte melde dich erneut an.</translation>
    </message>
    <message>
        <source>Please sign in to access this content.</source>
        <translation>Bitte melde dich an, um diese Inhalte zu sehen.</translation>
    </message>
    <message>
        <source>Check your internet connection and try again.</source>
        <translation>Prüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Try playing a different track.</source>
        <translation>Versuche, einen anderen Song wiederzugeben.</translation>
    </message>
    <message>
        <source>Please check the input and try again.</source>
        <translation>Bitte prüfe die Eingabe und versuche es erneut.</translation>
    </message>
    <message>
        <source>Try again later.</source>
        <translation>Versuche es später erneut.</translation>
    </message>
</context>
<context>
    <name>YouTube</name>
    <message>
        <source>Gaming</source>
        <translation>Gaming</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Sports</source>
        <translation>Sport</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Fashion &amp; Beauty</source>
        <translation>Mode &amp; Beauty</translation>
    </message>
    <message>
        <source>Learning</source>
        <translation>Lernen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>YouTubeAskViewModel</name>
    <message>
        <source>You asked: %1</source>
        <extracomment>VoiceOver label for a user turn in the YouTube Ask Gemini transcript</extracomment>
        <translation>Du hast gefragt: %1</translation>
    </message>
    <message>
        <source>YouTube response: %1</source>
        <extracomment>VoiceOver label for an assistant turn in the YouTube Ask Gemini transcript</extracomment>
        <translation>Antwort von YouTube: %1</translation>
    </message>
</context>
<context>
    <name>YouTubeNavigationItem</name>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Subscriptions</source>
        <translation>Abos</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Shorts</source>
        <translation>Shorts</translation>
    </message>
    <message>
        <source>Liked Videos</source>
        <translation>Videos mit „Mag ich“</translation>
    </message>
    <message>
        <source>Watch Later</source>
        <translation>Später ansehen</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarDetails</name>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarOptions</name>
    <message>
        <source>Full view</source>
        <translation>Vollansicht</translation>
    </message>
    <message>
        <source>Add to Watch Later</source>
        <translation>Zu „Später ansehen“ hinzufügen</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <source>Closed captions</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Video quality</source>
        <translation>Videoqualität</translation>
    </message>
    <message>
        <source>Float on Top</source>
        <translation>Im Vordergrund halten</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Keep the video above standard windows on this workspace.</source>
        <translation>Hält das Video auf dieser Arbeitsfläche über normalen Fenstern.</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarTransport</name>
    <message>
        <source>Back 30 seconds</source>
        <translation>30 Sekunden zurück</translation>
    </message>
    <message>
        <source>Forward 30 seconds</source>
        <translation>30 Sekunden vor</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>YouTubeSearchFilterPicker</name>
    <message>
        <source>Filter</source>
        <extracomment>The hidden label of the video search&apos;s filter picker</extracomment>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>YouTubeSearchView</name>
    <message>
        <source>Search</source>
        <extracomment>YouTube search title</extracomment>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Search YouTube</source>
        <translation>YouTube durchsuchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <source>Find videos, channels, and playlists.</source>
        <extracomment>YouTube search empty state</extracomment>
        <translation>Finde Videos, Kanäle und Playlists.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>YouTubeVideoWindow</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
</context>
<context>
    <name>tamro::AccountErrorToastController</name>
    <message>
        <source>Failed to load accounts. Please try again.</source>
        <translation>Die Konten konnten nicht geladen werden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Failed to switch account. Please try again.</source>
        <translation>Das Konto konnte nicht gewechselt werden. Bitte versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>tamro::AddToPlaylistMenuModel</name>
    <message>
        <source>Add to Playlist</source>
        <translation>Zur Playlist hinzufügen</translation>
    </message>
    <message>
        <source>No Playlists</source>
        <translation>Keine Playlists</translation>
    </message>
    <message>
        <source>Loading Playlists…</source>
        <translation>Playlists werden geladen …</translation>
    </message>
    <message>
        <source>Unable to Load Playlists</source>
        <translation>Playlists können nicht geladen werden</translation>
    </message>
    <message>
        <source>Create a private playlist and add &quot;%1&quot; to it.</source>
        <translation>Eine private Playlist erstellen und „%1“ hinzufügen.</translation>
    </message>
</context>
<context>
    <name>tamro::ArtistDetailPageViewModel</name>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Subscribed</source>
        <translation>Abonniert</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <source>Top songs</source>
        <translation>Top-Songs</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 Song</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Songs</translation>
    </message>
</context>
<context>
    <name>tamro::ArtistDetailViewModel</name>
    <message>
        <source>Failed to update subscription. Please try again.</source>
        <translation>Das Abo konnte nicht geändert werden. Bitte versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>tamro::EqualizerPaneModel</name>
    <message>
        <source>Can&apos;t capture Tamro&apos;s audio</source>
        <translation>Tamros Audio kann nicht abgegriffen werden</translation>
    </message>
    <message>
        <source>Engine error</source>
        <translation>Fehler der Audio-Engine</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Waiting for playback</source>
        <translation>Wartet auf Wiedergabe</translation>
    </message>
    <message>
        <source>Equalizer is processing Tamro&apos;s audio output.</source>
        <translation>Der Equalizer bearbeitet Tamros Audioausgabe.</translation>
    </message>
    <message>
        <source>The equalizer activates as soon as you press play.</source>
        <translation>Der Equalizer schaltet sich ein, sobald du die Wiedergabe startest.</translation>
    </message>
</context>
<context>
    <name>tamro::ExtensionRowListModel</name>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
</context>
<context>
    <name>tamro::ExtensionsSettingsController</name>
    <message>
        <source>The new extension</source>
        <translation>Die neue Erweiterung</translation>
    </message>
    <message>
        <source>Could Not Add Extension</source>
        <translation>Erweiterung konnte nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;</source>
        <translation>Das Entfernen von „%1“</translation>
    </message>
    <message>
        <source>Restart Required</source>
        <translation>Neustart erforderlich</translation>
    </message>
    <message>
        <source>%1 will take effect after restarting Tamro.</source>
        <translation>%1 wird nach einem Neustart von Tamro wirksam.</translation>
    </message>
    <message>
        <source>Restart Now</source>
        <translation>Jetzt neu starten</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Failed to save extensions list: %1</source>
        <translation>Die Liste der Erweiterungen konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>tamro::FeedCell</name>
    <message>
        <source>Play %1</source>
        <translation>%1 wiedergeben</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Unlike</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
</context>
<context>
    <name>tamro::GeneralSettingsController</name>
    <message>
        <source>Calculating...</source>
        <translation>Wird berechnet …</translation>
    </message>
    <message>
        <source>Signed in to YouTube</source>
        <translation>Bei YouTube angemeldet</translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <source>Never checked</source>
        <translation>Noch nie geprüft</translation>
    </message>
    <message>
        <source>Last checked: %1</source>
        <translation>Zuletzt geprüft: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>now</source>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::HistoryViewModel</name>
    <message numerus="yes">
        <source>%n songs listened today</source>
        <translation>
            <numerusform>%n Song heute gehört</numerusform>
            <numerusform>%n Songs heute gehört</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::IntelligencePaneModel</name>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>The local language model is ready to use</source>
        <translation>Das lokale Sprachmodell ist einsatzbereit</translation>
    </message>
    <message>
        <source>Not Set Up</source>
        <translation>Nicht eingerichtet</translation>
    </message>
    <message>
        <source>No local language model server is set up. Enter the address of one running on this computer.</source>
        <translation>Es ist kein lokaler Sprachmodellserver eingerichtet. Gib die Adresse eines Servers ein, der auf diesem Computer läuft.</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>Nicht bereit</translation>
    </message>
    <message>
        <source>The language model server did not answer. Check that it is running, then refresh.</source>
        <translation>Der Sprachmodellserver hat nicht geantwortet. Prüfe, ob er läuft, und aktualisiere dann.</translation>
    </message>
    <message>
        <source>Not Enabled</source>
        <translation>Nicht aktiviert</translation>
    </message>
    <message>
        <source>Enable the local language model to use AI features.</source>
        <translation>Aktiviere das lokale Sprachmodell, um KI-Funktionen zu nutzen.</translation>
    </message>
    <message>
        <source>Language Not Supported</source>
        <translation>Sprache nicht unterstützt</translation>
    </message>
    <message>
        <source>Change your language to English or another language the model supports.</source>
        <translation>Stelle die Sprache auf Englisch oder eine andere Sprache um, die das Modell unterstützt.</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>The local language model is currently unavailable.</source>
        <translation>Das lokale Sprachmodell ist derzeit nicht verfügbar.</translation>
    </message>
    <message>
        <source>This address is not used: %1.</source>
        <translation>Diese Adresse wird nicht verwendet: %1.</translation>
    </message>
</context>
<context>
    <name>tamro::KeptFileToastController</name>
    <message>
        <source>A saved file could not be read. A copy was kept at %1</source>
        <translation>Eine gespeicherte Datei konnte nicht gelesen werden. Eine Kopie liegt unter %1</translation>
    </message>
    <message>
        <source>Saved files could not be read. Copies were kept at %1</source>
        <translation>Gespeicherte Dateien konnten nicht gelesen werden. Kopien liegen unter %1</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>tamro::LikeButtonModel</name>
    <message>
        <source>Unlike</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
</context>
<context>
    <name>tamro::LyricsPanelController</name>
    <message>
        <source>Hide lyrics explanation</source>
        <translation>Songtext-Erklärung ausblenden</translation>
    </message>
    <message>
        <source>Explain lyrics with AI</source>
        <translation>Songtext mit KI erklären</translation>
    </message>
</context>
<context>
    <name>tamro::MainWindowController</name>
    <message>
        <source>Open Command Bar (Ctrl+K)</source>
        <translation>Befehlsleiste öffnen (Strg+K)</translation>
    </message>
    <message>
        <source>Sign-In Temporarily Unavailable</source>
        <translation>Anmeldung vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>Tamro could not read saved sign-in data. Retry to restore your session.</source>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht lesen. Versuche es erneut, um deine Sitzung wiederherzustellen.</translation>
    </message>
    <message>
        <source>Select an item from the sidebar</source>
        <extracomment>Placeholder shown when no sidebar item is selected</extracomment>
        <translation>Wähle einen Eintrag in der Seitenleiste</translation>
    </message>
    <message>
        <source>Sign in to use %1</source>
        <translation>Melde dich an, um „%1“ zu nutzen</translation>
    </message>
    <message>
        <source>Tamro works without login for public browsing, search, and playback. Sign in to access personal music collections.</source>
        <translation>Tamro funktioniert ohne Anmeldung zum Stöbern, Suchen und Wiedergeben öffentlicher Inhalte. Melde dich an, um auf deine persönlichen Musiksammlungen zuzugreifen.</translation>
    </message>
</context>
<context>
    <name>tamro::MenuCommands</name>
    <message>
        <source>Switch to Music</source>
        <translation>Zu Musik wechseln</translation>
    </message>
    <message>
        <source>Switch to YouTube</source>
        <translation>Zu YouTube wechseln</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Ton einschalten</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>Shuffle On</source>
        <translation>Zufallswiedergabe ein</translation>
    </message>
    <message>
        <source>Shuffle Off</source>
        <translation>Zufallswiedergabe aus</translation>
    </message>
    <message>
        <source>Hide Lyrics</source>
        <translation>Songtext ausblenden</translation>
    </message>
    <message>
        <source>Show Lyrics</source>
        <translation>Songtext einblenden</translation>
    </message>
    <message>
        <source>Unlike</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Repeat All</source>
        <translation>Alle wiederholen</translation>
    </message>
    <message>
        <source>Repeat One</source>
        <translation>Einen Titel wiederholen</translation>
    </message>
    <message>
        <source>Repeat Off</source>
        <translation>Wiederholen aus</translation>
    </message>
</context>
<context>
    <name>tamro::MiniPlayerModel</name>
    <message>
        <source>Show Regular Mini Player</source>
        <translation>Normalen Mini-Player zeigen</translation>
    </message>
    <message>
        <source>Show Large Artwork</source>
        <translation>Großes Cover zeigen</translation>
    </message>
    <message>
        <source>Not Playing</source>
        <translation>Nichts läuft</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Remove Like</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <source>Liked</source>
        <translation>Mit „Mag ich“ markiert</translation>
    </message>
    <message>
        <source>Not liked</source>
        <translation>Nicht mit „Mag ich“ markiert</translation>
    </message>
    <message>
        <source>Remove from Library</source>
        <translation>Aus der Mediathek entfernen</translation>
    </message>
    <message>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <source>Remove Dislike</source>
        <translation>„Mag ich nicht“ entfernen</translation>
    </message>
    <message>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
</context>
<context>
    <name>tamro::MiniPlayerWindowController</name>
    <message>
        <source>Mini Player</source>
        <translation>Mini-Player</translation>
    </message>
</context>
<context>
    <name>tamro::NextPageFailure</name>
    <message>
        <source>Unable to load more: the answer could not be read.</source>
        <translation>Weitere Inhalte können nicht geladen werden: Die Antwort ist nicht lesbar.</translation>
    </message>
</context>
<context>
    <name>tamro::PlayerBarModel</name>
    <message>
        <source>Not Playing</source>
        <translation>Nichts läuft</translation>
    </message>
    <message>
        <source>Tamro</source>
        <translation>Tamro</translation>
    </message>
    <message>
        <source>Unknown Artist</source>
        <translation>Unbekannter Künstler</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>Smart</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>One</source>
        <translation>Einen Titel</translation>
    </message>
    <message>
        <source>Return to Tamro</source>
        <translation>Zurück zu Tamro</translation>
    </message>
    <message>
        <source>Switch to Mini Player</source>
        <translation>Zum Mini-Player wechseln</translation>
    </message>
</context>
<context>
    <name>tamro::PlaylistDetailPageViewModel</name>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Play Next</source>
        <translation>Als Nächstes wiedergeben</translation>
    </message>
    <message>
        <source>Add to Queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message>
        <source>In Sidebar</source>
        <translation>In der Seitenleiste</translation>
    </message>
    <message>
        <source>Add to Sidebar</source>
        <translation>Zur Seitenleiste hinzufügen</translation>
    </message>
    <message>
        <source>Remove from Sidebar</source>
        <translation>Aus der Seitenleiste entfernen</translation>
    </message>
    <message>
        <source>Added to Library</source>
        <translation>In der Mediathek</translation>
    </message>
    <message>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Verfeinern</translation>
    </message>
    <message>
        <source>Delete Playlist</source>
        <translation>Playlist löschen</translation>
    </message>
</context>
<context>
    <name>tamro::PlaylistPageBase</name>
    <message>
        <source>Unable to load playlist</source>
        <translation>Playlist konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Playlist not found</source>
        <translation>Playlist nicht gefunden</translation>
    </message>
</context>
<context>
    <name>tamro::QueueFooterController</name>
    <message>
        <source>Saving queue as playlist…</source>
        <translation>Warteschlange wird als Playlist gespeichert …</translation>
    </message>
    <message>
        <source>Save the current queue as a new private playlist.</source>
        <translation>Die aktuelle Warteschlange als neue private Playlist speichern.</translation>
    </message>
    <message>
        <source>Save Queue to Playlist</source>
        <translation>Warteschlange als Playlist speichern</translation>
    </message>
    <message numerus="yes">
        <source>Create a private playlist with all %n songs from your queue.</source>
        <translation>
            <numerusform>Eine private Playlist mit %n Song aus deiner Warteschlange erstellen.</numerusform>
            <numerusform>Eine private Playlist mit allen %n Songs aus deiner Warteschlange erstellen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Playlist name</source>
        <translation>Name der Playlist</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Playlist name is required.</source>
        <translation>Gib einen Namen für die Playlist ein.</translation>
    </message>
    <message>
        <source>Unable to save queue as playlist. Please try again.</source>
        <translation>Die Warteschlange kann nicht als Playlist gespeichert werden. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Playlist Saved</source>
        <translation>Playlist gespeichert</translation>
    </message>
    <message numerus="yes">
        <source>&quot;%1&quot; was created with %n songs.</source>
        <translation>
            <numerusform>„%1“ wurde mit %n Song erstellt.</numerusform>
            <numerusform>„%1“ wurde mit %n Songs erstellt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::QueueListController</name>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Queue song count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::ScrobbleServiceRowModel</name>
    <message>
        <source>Enable %1 Scrobbling</source>
        <translation>%1-Scrobbling aktivieren</translation>
    </message>
    <message>
        <source>Connected as %1</source>
        <translation>Verbunden als %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Waiting for authorization…</source>
        <translation>Warte auf Autorisierung …</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
</context>
<context>
    <name>tamro::SearchViewModel</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Songs</source>
        <translation>Songs</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Featured playlists</source>
        <translation>Empfohlene Playlists</translation>
    </message>
    <message>
        <source>Community playlists</source>
        <translation>Community-Playlists</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Folgen</translation>
    </message>
</context>
<context>
    <name>tamro::SidebarProfileModel</name>
    <message>
        <source>Loading account…</source>
        <translation>Konto wird geladen …</translation>
    </message>
    <message>
        <source>Switch back to your account</source>
        <translation>Zurück zu deinem Konto</translation>
    </message>
    <message>
        <source>Sign in for your library</source>
        <translation>Für deine Mediathek anmelden</translation>
    </message>
    <message>
        <source>Failed to load accounts</source>
        <translation>Konten konnten nicht geladen werden</translation>
    </message>
    <message>
        <source>Loading account</source>
        <translation>Konto wird geladen</translation>
    </message>
    <message>
        <source>Guest mode. Switch back to your account.</source>
        <translation>Gastmodus. Zurück zu deinem Konto.</translation>
    </message>
    <message>
        <source>Guest mode. Sign in for your library.</source>
        <translation>Gastmodus. Für deine Mediathek anmelden.</translation>
    </message>
    <message>
        <source>Double-tap to switch accounts or guest mode</source>
        <translation>Doppelklicken, um Konto oder Gastmodus zu wechseln</translation>
    </message>
    <message>
        <source>Double-tap to retry</source>
        <translation>Doppelklicken, um es erneut zu versuchen</translation>
    </message>
    <message>
        <source>Double-tap to retry loading accounts</source>
        <translation>Doppelklicken, um die Konten erneut zu laden</translation>
    </message>
</context>
<context>
    <name>tamro::SidebarViewModel</name>
    <message>
        <source>Discover</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <source>Move to End</source>
        <translation>Ganz nach unten</translation>
    </message>
    <message>
        <source>Remove from Sidebar</source>
        <translation>Aus der Seitenleiste entfernen</translation>
    </message>
    <message>
        <source>Create a new playlist.</source>
        <translation>Eine neue Playlist erstellen.</translation>
    </message>
</context>
<context>
    <name>tamro::SignInRequiredModel</name>
    <message>
        <source>Exit Guest Mode</source>
        <translation>Gastmodus beenden</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>tamro::TamroApp</name>
    <message>
        <source>No keyring is available, so your sign-in is not kept after Tamro quits.</source>
        <translation>Es ist kein Schlüsselbund verfügbar, daher bleibt deine Anmeldung nach dem Beenden von Tamro nicht erhalten.</translation>
    </message>
    <message>
        <source>YouTube video</source>
        <translation>YouTube-Video</translation>
    </message>
</context>
<context>
    <name>tamro::TrayMenuModel</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergeben/Pausieren</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>Vorheriger Titel</translation>
    </message>
</context>
<context>
    <name>tamro::UpdateDialogModel</name>
    <message>
        <source>Tamro %1 is available</source>
        <translation>Tamro %1 ist verfügbar</translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation>Du hast Version %1.</translation>
    </message>
    <message>
        <source>Tamro is up to date</source>
        <translation>Tamro ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>tamro::VideoPlayerBarModel</name>
    <message>
        <source>Not Playing</source>
        <translation>Nichts läuft</translation>
    </message>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Pop video back into Tamro</source>
        <translation>Video zurück in Tamro holen</translation>
    </message>
    <message>
        <source>Picture in Picture</source>
        <translation>Bild-in-Bild</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>tamro::VideoWindowController</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>tamro::WatchChapterListModel</name>
    <message>
        <source>Jump to chapter: %1</source>
        <translation>Zu Kapitel springen: %1</translation>
    </message>
</context>
<context>
    <name>tamro::WatchPageController</name>
    <message>
        <source>Subscribed</source>
        <translation>Abonniert</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <source>Play video</source>
        <translation>Video wiedergeben</translation>
    </message>
    <message>
        <source>Add a comment…</source>
        <translation>Kommentar hinzufügen …</translation>
    </message>
    <message>
        <source>Sign in to comment</source>
        <translation>Zum Kommentieren anmelden</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeAskViewModel</name>
    <message>
        <source>Sign in again to use Ask Gemini.</source>
        <translation>Melde dich erneut an, um Ask Gemini zu nutzen.</translation>
    </message>
    <message>
        <source>Ask Gemini is temporarily rate limited. Try again later.</source>
        <translation>Ask Gemini ist vorübergehend ausgelastet. Versuche es später erneut.</translation>
    </message>
    <message>
        <source>Ask Gemini couldn’t prepare this chat.</source>
        <translation>Ask Gemini konnte diesen Chat nicht vorbereiten.</translation>
    </message>
    <message>
        <source>Start a new chat to continue.</source>
        <translation>Starte einen neuen Chat, um fortzufahren.</translation>
    </message>
    <message>
        <source>Ask Gemini response ready</source>
        <translation>Antwort von Ask Gemini bereit</translation>
    </message>
    <message>
        <source>New Ask Gemini chat ready</source>
        <translation>Neuer Ask-Gemini-Chat bereit</translation>
    </message>
    <message>
        <source>Responses are generated by YouTube and may be inaccurate.</source>
        <extracomment>Disclosure shown in the YouTube Ask Gemini panel</extracomment>
        <translation>Antworten werden von YouTube erzeugt und können ungenau sein.</translation>
    </message>
    <message>
        <source>Ask anything about this video...</source>
        <translation>Frag etwas zu diesem Video …</translation>
    </message>
    <message>
        <source>Clear input</source>
        <translation>Eingabe löschen</translation>
    </message>
    <message>
        <source>Collapse Ask Gemini</source>
        <translation>Ask Gemini einklappen</translation>
    </message>
    <message>
        <source>Expand Ask Gemini</source>
        <translation>Ask Gemini ausklappen</translation>
    </message>
    <message>
        <source>Try asking:</source>
        <translation>Frag zum Beispiel:</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Neuer Chat</translation>
    </message>
    <message>
        <source>Preparing Ask Gemini…</source>
        <translation>Ask Gemini wird vorbereitet …</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>Wird gesendet …</translation>
    </message>
    <message>
        <source>Ask Gemini</source>
        <translation>Ask Gemini</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeContentController</name>
    <message>
        <source>Sign in to use %1</source>
        <translation>Melde dich an, um „%1“ zu nutzen</translation>
    </message>
    <message>
        <source>Tamro works without login for public YouTube search, discovery, and playback. Sign in to access personal video collections.</source>
        <translation>Tamro funktioniert ohne Anmeldung für die öffentliche YouTube-Suche, zum Entdecken und zur Wiedergabe. Melde dich an, um auf deine persönlichen Videosammlungen zuzugreifen.</translation>
    </message>
    <message>
        <source>Select an item from the sidebar</source>
        <extracomment>Placeholder shown when no sidebar item is selected</extracomment>
        <translation>Wähle einen Eintrag in der Seitenleiste</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeExploreViewModel</name>
    <message>
        <source>Explore</source>
        <extracomment>YouTube explore title</extracomment>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Nothing here right now</source>
        <translation>Hier gibt es gerade nichts</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeFeedModel</name>
    <message>
        <source>The video service is not available.</source>
        <translation>Der Videodienst ist nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeHistoryViewModel</name>
    <message>
        <source>History</source>
        <extracomment>YouTube history title</extracomment>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>No history</source>
        <translation>Kein Verlauf</translation>
    </message>
    <message>
        <source>Videos you watch appear here.</source>
        <extracomment>Empty YouTube history description</extracomment>
        <translation>Videos, die du ansiehst, erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeHomeSectionsModel</name>
    <message>
        <source>Continue Watching</source>
        <extracomment>YouTube home rail of partially-watched videos</extracomment>
        <translation>Weiterschauen</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeHomeViewModel</name>
    <message>
        <source>Home</source>
        <extracomment>YouTube home feed title</extracomment>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>No recommendations yet</source>
        <translation>Noch keine Empfehlungen</translation>
    </message>
    <message>
        <source>Watch some videos to build your feed.</source>
        <extracomment>Empty YouTube home feed description</extracomment>
        <translation>Sieh dir ein paar Videos an, damit dein Feed entsteht.</translation>
    </message>
    <message>
        <source>For you</source>
        <extracomment>YouTube home recommendation grid heading</extracomment>
        <translation>Für dich</translation>
    </message>
    <message>
        <source>Load more topics</source>
        <translation>Weitere Themen laden</translation>
    </message>
    <message>
        <source>Loading topics...</source>
        <translation>Themen werden geladen …</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubePlaylistsViewModel</name>
    <message>
        <source>Playlists</source>
        <extracomment>YouTube playlists title</extracomment>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>No playlists</source>
        <translation>Keine Playlists</translation>
    </message>
    <message>
        <source>Playlists you create or save appear here.</source>
        <extracomment>Empty YouTube playlists description</extracomment>
        <translation>Playlists, die du erstellst oder speicherst, erscheinen hier.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSearchResultsModel</name>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSearchViewModel</name>
    <message>
        <source>No Results for “%1”</source>
        <extracomment>Video search found nothing; %1 is the query as typed</extracomment>
        <translation>Keine Ergebnisse für „%1“</translation>
    </message>
    <message>
        <source>Check the spelling or try a new search.</source>
        <translation>Prüfe die Schreibweise oder versuche eine neue Suche.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSettingsViewModel</name>
    <message>
        <source>Soft</source>
        <translation>Sanft</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Leuchten</translation>
    </message>
    <message>
        <source>Live (follows video)</source>
        <translation>Live (folgt dem Video)</translation>
    </message>
    <message>
        <source>Ambient Backdrop</source>
        <translation>Farbschein</translation>
    </message>
    <message>
        <source>Ambient Color Backdrop</source>
        <translation>Farbschein hinter dem Video</translation>
    </message>
    <message>
        <source>Show a soft color glow, drawn from the video, behind the player</source>
        <translation>Zeigt hinter dem Player einen sanften Farbschein aus dem Video</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>&quot;Live&quot; shifts the colors as the video plays; the others stay constant</source>
        <translation>„Live“ ändert die Farben während der Wiedergabe; die anderen bleiben gleich</translation>
    </message>
    <message>
        <source>A soft color glow drawn from the video plays behind the player. Applies to YouTube videos, not Music.</source>
        <translation>Hinter dem Player leuchtet ein sanfter Farbschein aus dem Video. Gilt für YouTube-Videos, nicht für Musik.</translation>
    </message>
    <message>
        <source>Player Controls</source>
        <translation>Wiedergabesteuerung</translation>
    </message>
    <message>
        <source>Show Controls on Video</source>
        <translation>Steuerung auf dem Video zeigen</translation>
    </message>
    <message>
        <source>Place the playback controls on the video instead of in the bar at the bottom of the window</source>
        <translation>Zeigt die Wiedergabesteuerung auf dem Video statt in der Leiste am unteren Fensterrand</translation>
    </message>
    <message>
        <source>Controls appear when you move the pointer over the video and fade out while it plays.</source>
        <translation>Die Steuerung erscheint, wenn du den Zeiger über das Video bewegst, und blendet sich während der Wiedergabe aus.</translation>
    </message>
    <message>
        <source>Video Window</source>
        <translation>Videofenster</translation>
    </message>
    <message>
        <source>Float on Top</source>
        <translation>Im Vordergrund halten</translation>
    </message>
    <message>
        <source>Keep the video above standard windows on this workspace.</source>
        <translation>Hält das Video auf dieser Arbeitsfläche über normalen Fenstern.</translation>
    </message>
    <message>
        <source>Pop Out Video When Navigating Away</source>
        <translation>Im schwebenden Fenster weiterspielen</translation>
    </message>
    <message>
        <source>Keep a playing video in a floating window when you leave the page. When off, the video stops instead.</source>
        <translation>Ein laufendes Video spielt in einem schwebenden Fenster weiter, wenn du die Seite verlässt. Ist dies aus, stoppt das Video stattdessen.</translation>
    </message>
    <message>
        <source>When off, navigating back from a playing video stops it instead of opening the floating player. The pop-out and full-view buttons still work.</source>
        <translation>Ist dies aus, stoppt ein laufendes Video beim Zurückgehen, statt im schwebenden Fenster weiterzulaufen. Die Schaltflächen für das schwebende Fenster und die Vollansicht funktionieren weiterhin.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeShortsViewModel</name>
    <message>
        <source>Shorts</source>
        <translation>Shorts</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>No Shorts right now</source>
        <translation>Gerade keine Shorts</translation>
    </message>
    <message>
        <source>Shorts from your feed appear here.</source>
        <translation>Shorts aus deinem Feed erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSidebarModel</name>
    <message>
        <source>Discover</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSubscriptionsViewModel</name>
    <message>
        <source>Subscriptions</source>
        <translation>Abos</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>No subscription videos</source>
        <translation>Keine Videos aus deinen Abos</translation>
    </message>
    <message>
        <source>Videos from channels you subscribe to appear here.</source>
        <translation>Videos von Kanälen, die du abonniert hast, erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeVideoPageModel</name>
    <message>
        <source>No videos</source>
        <translation>Keine Videos</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
</TS>
