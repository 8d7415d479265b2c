<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppAppearance</name>
    <message>
        <location filename="../models/Appearance.cpp" line="39"/>
        <source>Light Mode</source>
        <translation>Heller Modus</translation>
    </message>
    <message>
        <location filename="../models/Appearance.cpp" line="41"/>
        <source>Dark Mode</source>
        <translation>Dunkler Modus</translation>
    </message>
    <message>
        <location filename="../models/Appearance.cpp" line="46"/>
        <source>Match System</source>
        <extracomment>Appearance option that follows the desktop&apos;s light or dark setting</extracomment>
        <translation>Wie System</translation>
    </message>
</context>
<context>
    <name>AppMenuBar</name>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml" line="14"/>
        <source>Tamro</source>
        <translation>Tamro</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml" line="17"/>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml" line="25"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Previous</source>
        <translation>Vorheriger</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Volume Up</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Volume Down</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Switch to Mini Player</source>
        <translation>Zum Mini-Player wechseln</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Check for Updates...</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>What&apos;s New in Tamro</source>
        <translation>Neu in Tamro</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>View</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Explore</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Command Bar</source>
        <translation>Befehlsleiste</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Float on Top</source>
        <translation>Im Vordergrund</translation>
    </message>
    <message>
        <location filename="../qml/shell/AppMenuBar.qml"/>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
</context>
<context>
    <name>ContentLanguage</name>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="172"/>
        <source>System Default</source>
        <translation>Systemstandard</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsPane</name>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="23"/>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="27"/>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="30"/>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="37"/>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="41"/>
        <source>App Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="42"/>
        <source>Choose light or dark mode for Tamro, or match the system setting</source>
        <translation>Wähle den hellen oder dunklen Modus für Tamro oder folge der Systemeinstellung</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="50"/>
        <source>Behavior</source>
        <translation>Verhalten</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="54"/>
        <source>Default Page on Launch</source>
        <translation>Startseite beim Öffnen</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="62"/>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="66"/>
        <source>Content Language</source>
        <translation>Inhaltssprache</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="67"/>
        <source>Choose the language for content and search results from YouTube Music</source>
        <translation>Wähle die Sprache für Inhalte und Suchergebnisse von YouTube Music</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="76"/>
        <source>Storage</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="80"/>
        <source>Image Cache</source>
        <translation>Bildercache</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="82"/>
        <source>Clearing...</source>
        <translation>Wird geleert …</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="82"/>
        <source>Clear Cache</source>
        <translation>Cache leeren</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="89"/>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="93"/>
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="100"/>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="102"/>
        <source>Check Now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="109"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="115"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="147"/>
        <source>Sign Out Incomplete</source>
        <translation>Abmeldung unvollständig</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="154"/>
        <source>Tamro could not remove saved sign-in data. Try signing out again before quitting.</source>
        <extracomment>Sign-out durable storage failure message</extracomment>
        <translation>Tamro konnte die gespeicherten Anmeldedaten nicht entfernen. Melde dich vor dem Beenden erneut ab.</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="160"/>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <location filename="../qml/settings/GeneralSettingsPane.qml" line="166"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LaunchPage</name>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="61"/>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="62"/>
        <source>Explore</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="63"/>
        <source>Charts</source>
        <translation>Charts</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="64"/>
        <source>Moods &amp; Genres</source>
        <translation>Stimmungen &amp; Genres</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="65"/>
        <source>New Releases</source>
        <translation>Neuerscheinungen</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="66"/>
        <source>Liked Music</source>
        <translation>Lieblingssongs</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="67"/>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <location filename="../services/settings/SettingsTypes.cpp" line="68"/>
        <source>Last Used</source>
        <translation>Zuletzt verwendet</translation>
    </message>
</context>
<context>
    <name>LoginSheetWindow</name>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Sign in to YouTube Music</source>
        <translation>Bei YouTube Music anmelden</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Sign-In Temporarily Unavailable</source>
        <translation>Anmeldung vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Sign-In Cleanup Required</source>
        <translation>Bereinigung der Anmeldung erforderlich</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Tamro could not read saved sign-in data. Retry to restore your session.</source>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht lesen. Versuche es erneut, um deine Sitzung wiederherzustellen.</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Tamro could not safely clear saved sign-in data. Retry before signing in again.</source>
        <extracomment>Failed login cleanup explanation</extracomment>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht sicher löschen. Versuche es erneut, bevor du dich wieder anmeldest.</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Sign Out Incomplete</source>
        <translation>Abmeldung unvollständig</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>Tamro could not remove saved sign-in data. Try signing out again before quitting.</source>
        <extracomment>Sign-out durable storage failure message</extracomment>
        <translation>Tamro konnte gespeicherte Anmeldedaten nicht entfernen. Melde dich vor dem Beenden erneut ab.</translation>
    </message>
    <message>
        <location filename="../qml/login/LoginSheetWindow.qml"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MusicSettingsPane</name>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="21"/>
        <source>Now Playing</source>
        <translation>Aktuelle Wiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="24"/>
        <source>Show Now Playing Notifications</source>
        <translation>Benachrichtigungen zur Wiedergabe zeigen</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="25"/>
        <source>Show a notification when a new track starts playing</source>
        <translation>Eine Benachrichtigung zeigen, wenn ein neuer Titel beginnt</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="30"/>
        <source>Now Playing Controls</source>
        <translation>Wiedergabesteuerung</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="31"/>
        <source>Choose which buttons the desktop&apos;s media controls show</source>
        <translation>Wähle, welche Tasten die Mediensteuerung des Desktops zeigt</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="37"/>
        <source>Keep Mini Player on Top</source>
        <translation>Miniplayer im Vordergrund halten</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="38"/>
        <source>Keep the mini player visible above other windows</source>
        <translation>Den Miniplayer über anderen Fenstern anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="43"/>
        <source>Remember Shuffle &amp; Repeat</source>
        <translation>Zufall &amp; Wiederholen merken</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="44"/>
        <source>Save shuffle and repeat settings across app restarts</source>
        <translation>Zufalls- und Wiederholungseinstellungen über Neustarts hinweg speichern</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="51"/>
        <source>Smart Shuffle</source>
        <translation>Smarte Zufallswiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="55"/>
        <source>Enable Smart Shuffle</source>
        <translation>Smarte Zufallswiedergabe aktivieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="56"/>
        <source>Adds a third &apos;smart&apos; state to the shuffle button that interleaves recommended tracks into your queue</source>
        <translation>Fügt der Zufallswiedergabe einen dritten, „smarten“ Zustand hinzu, der empfohlene Titel in deine Warteschlange einstreut</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="63"/>
        <source>Insert a suggestion every</source>
        <translation>Einen Vorschlag einfügen alle</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="64"/>
        <source>songs</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="65"/>
        <source>How far apart suggestions are placed (every N of your playlist&apos;s songs)</source>
        <translation>Abstand der Vorschläge (alle N Titel deiner Playlist)</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="72"/>
        <source>Suggestions per insertion</source>
        <translation>Vorschläge pro Einfügung</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="73"/>
        <source>How many recommended tracks to drop in at each insertion point</source>
        <translation>Wie viele empfohlene Titel an jeder Stelle eingefügt werden</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="80"/>
        <source>Keep suggestions queued ahead</source>
        <translation>Vorschläge vorhalten</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="81"/>
        <source>tracks</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="82"/>
        <source>How many recommendations to keep ready ahead of the current track</source>
        <translation>Wie viele Empfehlungen vor dem aktuellen Titel bereitstehen</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="89"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="92"/>
        <source>Playback Audio Quality</source>
        <translation>Audioqualität der Wiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="93"/>
        <source>Choose the preferred audio quality for YouTube Music playback</source>
        <translation>Wähle die bevorzugte Audioqualität für die Wiedergabe von YouTube Music</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="101"/>
        <source>Lyrics</source>
        <translation>Songtexte</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="104"/>
        <source>Enable Synced Lyrics</source>
        <translation>Synchronisierte Songtexte aktivieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="105"/>
        <source>Fetch and display real-time synced lyrics when available</source>
        <translation>Synchronisierte Songtexte laden und in Echtzeit anzeigen, wenn verfügbar</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="110"/>
        <source>Romanize Lyrics</source>
        <translation>Songtexte transkribieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/MusicSettingsPane.qml" line="111"/>
        <source>Show romanized text (romaji, pinyin, etc.) below non-Latin lyrics</source>
        <translation>Transkribierten Text (Romaji, Pinyin usw.) unter nicht lateinischen Songtexten zeigen</translation>
    </message>
</context>
<context>
    <name>NavigationItem</name>
    <message>
        <location filename="../models/NavigationItem.cpp" line="21"/>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="22"/>
        <source>Explore</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="23"/>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="24"/>
        <source>Charts</source>
        <translation>Charts</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="25"/>
        <source>Moods &amp; Genres</source>
        <translation>Stimmungen &amp; Genres</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="27"/>
        <source>New Releases</source>
        <translation>Neuerscheinungen</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="28"/>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="29"/>
        <source>Liked Music</source>
        <translation>Lieblingssongs</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="30"/>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
    <message>
        <location filename="../models/NavigationItem.cpp" line="31"/>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>EqualizerSettingsView</name>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Enable Equalizer</source>
        <translation>Equalizer aktivieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Processes Tamro&apos;s audio output through a 6-band equalizer.</source>
        <translation>Leitet Tamros Audioausgabe durch einen 6-Band-Equalizer.</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Bands</source>
        <translation>Bänder</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Preset</source>
        <translation>Voreinstellung</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <location filename="../qml/settings/EqualizerSettingsView.qml"/>
        <source>Preamp</source>
        <translation>Vorverstärkung</translation>
    </message>
</context>
<context>
    <name>LoopbackLanguageModelBackend</name>
    <message>
        <location filename="../platform/ai/LoopbackLanguageModelBackend.cpp"/>
        <source>not a web address</source>
        <translation>keine Webadresse</translation>
    </message>
    <message>
        <location filename="../platform/ai/LoopbackLanguageModelBackend.cpp"/>
        <source>only http and https addresses are used</source>
        <translation>nur http- und https-Adressen werden verwendet</translation>
    </message>
    <message>
        <location filename="../platform/ai/LoopbackLanguageModelBackend.cpp"/>
        <source>the address carries more than a host, port and path</source>
        <translation>die Adresse enthält mehr als Host, Port und Pfad</translation>
    </message>
    <message>
        <location filename="../platform/ai/LoopbackLanguageModelBackend.cpp"/>
        <source>only this machine's loopback addresses are used</source>
        <translation>nur Loopback-Adressen dieses Computers werden verwendet</translation>
    </message>
</context>
<context>
    <name>IntelligenceSettingsView</name>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Local Language Model</source>
        <translation>Lokales Sprachmodell</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Model server</source>
        <translation>Modellserver</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>A chat server on this computer (127.0.0.1, [::1] or localhost); nothing is sent elsewhere.</source>
        <translation>Ein Chat-Server auf diesem Computer (127.0.0.1, [::1] oder localhost); nichts wird anderswohin gesendet.</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>AI responses follow your system language settings.</source>
        <translation>KI-Antworten folgen den Spracheinstellungen deines Systems.</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Enable AI Features</source>
        <translation>KI-Funktionen aktivieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>When enabled, Tamro can add richer queue analysis, AI-powered playlist refinement, and lyrics explanations.</source>
        <translation>Wenn aktiviert, kann Tamro die Warteschlange ausführlicher analysieren, Playlists mit KI verfeinern und Songtexte erklären.</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Command Bar</source>
        <translation>Befehlsleiste</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Ctrl+K</source>
        <translation>Strg+K</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Open the command bar to control music with natural language. Try saying &quot;play something chill&quot; or &quot;add jazz to queue&quot;.</source>
        <translation>Öffne die Befehlsleiste, um Musik mit natürlicher Sprache zu steuern. Versuche etwa „play something chill“ oder „add jazz to queue“.</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>The command bar stays available even if the local language model is off, with AI enhancing only the richer interpretations and summaries.</source>
        <translation>Die Befehlsleiste bleibt auch ohne lokales Sprachmodell verfügbar; die KI ergänzt nur die ausführlicheren Deutungen und Zusammenfassungen.</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Refresh AI Status</source>
        <translation>KI-Status aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/IntelligenceSettingsView.qml"/>
        <source>Tamro creates fresh AI sessions per request. Refresh the status if the language model server starts or finishes loading while the app is open.</source>
        <translation>Tamro beginnt für jede Anfrage eine neue KI-Sitzung. Aktualisiere den Status, wenn der Sprachmodellserver startet oder fertig geladen hat, während die App geöffnet ist.</translation>
    </message>
</context>
<context>
    <name>tamro::IntelligencePaneModel</name>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>The local language model is ready to use</source>
        <translation>Das lokale Sprachmodell ist einsatzbereit</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Not Set Up</source>
        <translation>Nicht eingerichtet</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>No local language model server is set up. Enter the address of one running on this computer.</source>
        <translation>Es ist kein lokaler Sprachmodellserver eingerichtet. Gib die Adresse eines Servers ein, der auf diesem Computer läuft.</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Not Ready</source>
        <translation>Nicht bereit</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>The language model server did not answer. Check that it is running, then refresh.</source>
        <translation>Der Sprachmodellserver hat nicht geantwortet. Prüfe, ob er läuft, und aktualisiere dann.</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Not Enabled</source>
        <translation>Nicht aktiviert</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Enable the local language model to use AI features.</source>
        <translation>Aktiviere das lokale Sprachmodell, um KI-Funktionen zu nutzen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Language Not Supported</source>
        <translation>Sprache nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Change your language to English or another language the model supports.</source>
        <translation>Stelle die Sprache auf Englisch oder eine andere Sprache um, die das Modell unterstützt.</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>The local language model is currently unavailable.</source>
        <translation>Das lokale Sprachmodell ist derzeit nicht verfügbar.</translation>
    </message>
    <message>
        <location filename="../viewmodels/IntelligencePaneModel.cpp"/>
        <source>This address is not used: %1.</source>
        <translation>Diese Adresse wird nicht verwendet: %1.</translation>
    </message>
</context>
<context>
    <name>ScrobblingSettingsPane</name>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>No Scrobbling Services</source>
        <translation>Keine Scrobbling-Dienste</translation>
    </message>
    <message>
        <location filename="../qml/settings/ScrobblingSettingsPane.qml"/>
        <source>No scrobbling services are available to configure.</source>
        <translation>Es sind keine Scrobbling-Dienste zum Einrichten verfügbar.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml" line="16"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml" line="36"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml" line="39"/>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml"/>
        <source>Equalizer</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml"/>
        <source>Scrobbling</source>
        <translation>Scrobbling</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml"/>
        <source>Extensions</source>
        <translation>Erweiterungen</translation>
    </message>
    <message>
        <location filename="../qml/shell/SettingsWindow.qml"/>
        <source>Intelligence</source>
        <translation>Intelligenz</translation>
    </message>
</context>
<context>
    <name>VideoPlayerBarModel</name>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarModel.cpp"/>
        <source>Not Playing</source>
        <translation>Keine Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarModel.cpp"/>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarModel.cpp"/>
        <source>Chapter</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarModel.cpp"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarModel.cpp"/>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarOptions.cpp"/>
        <source>Pop video back into Tamro</source>
        <translation>Video zurück in Tamro holen</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarOptions.cpp"/>
        <source>Picture in Picture</source>
        <translation>Bild-in-Bild</translation>
    </message>
    <message>
        <location filename="../viewmodels/videobar/VideoPlayerBarOptions.cpp"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarDetails</name>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarDetails.qml"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarDetails.qml"/>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarOptions</name>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Full view</source>
        <translation>Vollansicht</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Add to Watch Later</source>
        <translation>Zu „Später ansehen“ hinzufügen</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Closed captions</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Video quality</source>
        <translation>Videoqualität</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Float on Top</source>
        <translation>Im Vordergrund halten</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarOptions.qml"/>
        <source>Keep the video above standard windows on this Space.</source>
        <translation>Das Video über den normalen Fenstern dieses Arbeitsbereichs halten.</translation>
    </message>
</context>
<context>
    <name>YouTubePlayerBarTransport</name>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarTransport.qml"/>
        <source>Back 30 seconds</source>
        <translation>30 Sekunden zurück</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarTransport.qml"/>
        <source>Forward 30 seconds</source>
        <translation>30 Sekunden vor</translation>
    </message>
    <message>
        <location filename="../qml/video/playerbar/YouTubePlayerBarTransport.qml"/>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>tamro::EqualizerPaneModel</name>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Can&apos;t capture Tamro&apos;s audio</source>
        <translation>Tamros Audio kann nicht abgegriffen werden</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Engine error</source>
        <translation>Fehler der Audio-Engine</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Waiting for playback</source>
        <translation>Wartet auf Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>Equalizer is processing Tamro&apos;s audio output.</source>
        <translation>Der Equalizer bearbeitet Tamros Audioausgabe.</translation>
    </message>
    <message>
        <location filename="../viewmodels/EqualizerPaneModel.cpp"/>
        <source>The equalizer activates as soon as you press play.</source>
        <translation>Der Equalizer schaltet sich ein, sobald du die Wiedergabe startest.</translation>
    </message>
</context>
<context>
    <name>tamro::GeneralSettingsController</name>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="27"/>
        <source>Calculating...</source>
        <translation>Wird berechnet …</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="47"/>
        <source>Signed in to YouTube</source>
        <translation>Bei YouTube angemeldet</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="47"/>
        <source>Not signed in</source>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="143"/>
        <source>Never checked</source>
        <translation>Noch nie geprüft</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="144"/>
        <source>Last checked: %1</source>
        <translation>Zuletzt geprüft: %1</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="149"/>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="159"/>
        <source>now</source>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="161"/>
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="163"/>
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="166"/>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message numerus="yes">
        <location filename="../viewmodels/GeneralSettingsController.cpp" line="167"/>
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::ScrobbleServiceRowModel</name>
    <message>
        <location filename="../viewmodels/ScrobbleServiceRowModel.cpp"/>
        <source>Enable %1 Scrobbling</source>
        <translation>%1-Scrobbling aktivieren</translation>
    </message>
    <message>
        <location filename="../viewmodels/ScrobbleServiceRowModel.cpp"/>
        <source>Connected as %1</source>
        <translation>Verbunden als %1</translation>
    </message>
    <message>
        <location filename="../viewmodels/ScrobbleServiceRowModel.cpp"/>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <location filename="../viewmodels/ScrobbleServiceRowModel.cpp"/>
        <source>Waiting for authorization…</source>
        <translation>Warte auf Autorisierung…</translation>
    </message>
    <message>
        <location filename="../viewmodels/ScrobbleServiceRowModel.cpp"/>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
</context>
<context>
    <name>tamro::MenuCommands</name>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Switch to Music</source>
        <translation>Zu Musik wechseln</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Switch to YouTube</source>
        <translation>Zu YouTube wechseln</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Unmute</source>
        <translation>Ton ein</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Shuffle On</source>
        <translation>Zufallswiedergabe ein</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Shuffle Off</source>
        <translation>Zufallswiedergabe aus</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Hide Lyrics</source>
        <translation>Songtext ausblenden</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Show Lyrics</source>
        <translation>Songtext einblenden</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Unlike</source>
        <translation>Nicht mehr mögen</translation>
    </message>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
</context>
<context>
    <name>tamro::TrayMenuModel</name>
    <message>
        <location filename="../viewmodels/MenuCommands.cpp"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>WhatsNewSheet</name>
    <message>
        <location filename="../qml/whatsnew/WhatsNewSheet.qml"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../qml/whatsnew/WhatsNewSheet.qml"/>
        <source>Release Notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <location filename="../qml/whatsnew/WhatsNewSheet.qml"/>
        <source>Highlights</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <location filename="../qml/whatsnew/WhatsNewSheet.qml"/>
        <source>Learn more</source>
        <translation>Mehr erfahren</translation>
    </message>
    <message>
        <location filename="../qml/whatsnew/WhatsNewSheet.qml"/>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <location filename="../qml/shell/UpdateDialog.qml"/>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <location filename="../qml/shell/UpdateDialog.qml"/>
        <source>Open Release Page</source>
        <translation>Release-Seite öffnen</translation>
    </message>
    <message>
        <location filename="../qml/shell/UpdateDialog.qml"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tamro::UpdateDialogModel</name>
    <message>
        <location filename="../viewmodels/updates/UpdateDialogModel.cpp"/>
        <source>Tamro %1 is available</source>
        <translation>Tamro %1 ist verfügbar</translation>
    </message>
    <message>
        <location filename="../viewmodels/updates/UpdateDialogModel.cpp"/>
        <source>You have version %1.</source>
        <translation>Du hast Version %1.</translation>
    </message>
    <message>
        <location filename="../viewmodels/updates/UpdateDialogModel.cpp"/>
        <source>Tamro is up to date</source>
        <translation>Tamro ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <location filename="../viewmodels/updates/UpdateDialogModel.cpp"/>
        <source>Update check failed</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>UpdateBackend</name>
    <message>
        <location filename="../platform/updates/UpdateBackend.cpp"/>
        <source>This build has no update feed.</source>
        <translation>Dieser Build hat keine Update-Quelle.</translation>
    </message>
    <message>
        <location filename="../platform/updates/UpdateBackend.cpp"/>
        <source>The update feed is not an https address.</source>
        <translation>Die Update-Quelle ist keine https-Adresse.</translation>
    </message>
    <message>
        <location filename="../platform/updates/UpdateBackend.cpp"/>
        <source>The update feed answered with status %1.</source>
        <translation>Die Update-Quelle antwortete mit Status %1.</translation>
    </message>
    <message>
        <location filename="../platform/updates/UpdateBackend.cpp"/>
        <source>The update feed left https.</source>
        <translation>Die Update-Quelle hat https verlassen.</translation>
    </message>
    <message>
        <location filename="../platform/updates/UpdateBackend.cpp"/>
        <source>The update feed's answer could not be read.</source>
        <translation>Die Antwort der Update-Quelle war nicht lesbar.</translation>
    </message>
</context>
<context>
    <name>LyricsPanel</name>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>No Song Playing</source>
        <translation>Es wird kein Song abgespielt</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>Play a song to view its lyrics here.</source>
        <extracomment>No song playing lyrics message</extracomment>
        <translation>Spiele einen Song ab, um hier seinen Songtext zu sehen.</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>No Lyrics Available</source>
        <translation>Kein Songtext verfügbar</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>There aren&apos;t any lyrics available for this song.</source>
        <extracomment>Lyrics unavailable message</extracomment>
        <translation>Für diesen Song ist kein Songtext verfügbar.</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>Loading lyrics...</source>
        <extracomment>Lyrics panel loading state</extracomment>
        <translation>Songtext wird geladen …</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsPanel.qml"/>
        <source>Explain lyrics with AI</source>
        <translation>Songtext mit KI erklären</translation>
    </message>
</context>
<context>
    <name>tamro::PlayerBarModel</name>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Not Playing</source>
        <translation>Keine Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Tamro</source>
        <translation>Tamro</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Unknown Artist</source>
        <translation>Unbekannter Künstler</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Track</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Smart</source>
        <translation>Smart</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>One</source>
        <translation>Einer</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Return to Tamro</source>
        <translation>Zurück zu Tamro</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/PlayerBarModel.cpp"/>
        <source>Switch to Mini Player</source>
        <translation>Zum Mini-Player wechseln</translation>
    </message>
</context>
<context>
    <name>PlayerBarSongInfo</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Go to Album</source>
        <translation>Zum Album</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Liked</source>
        <translation>Gemocht</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Not liked</source>
        <translation>Nicht gemocht</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Disliked</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarSongInfo.qml"/>
        <source>Not disliked</source>
        <translation>Nicht abgelehnt</translation>
    </message>
</context>
<context>
    <name>PlayerBarProgressSection</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarProgressSection.qml"/>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>PlayerBarActionRow</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Mix tracks</source>
        <translation>Titel im Mix</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Previous track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Next track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarActionRow.qml"/>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>PlayerBarToggles</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Lyrics</source>
        <translation>Songtext</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Showing</source>
        <translation>Eingeblendet</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Playing</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarToggles.qml"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>PlayerBarProgressLane</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarProgressLane.qml"/>
        <source>Live stream</source>
        <translation>Livestream</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarProgressLane.qml"/>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarProgressLane.qml"/>
        <source>Playback position</source>
        <translation>Wiedergabeposition</translation>
    </message>
    <message>
        <location filename="../viewmodels/playerbar/LaneGeometry.cpp"/>
        <source>Now Playing</source>
        <translation>Läuft gerade</translation>
    </message>
</context>
<context>
    <name>PlayerBarVerticalSlider</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarVerticalSlider.qml"/>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarVerticalSlider.qml"/>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>PlayerBarAdIndicator</name>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarAdIndicator.qml"/>
        <source>Ad</source>
        <extracomment>Compact badge shown during an advertisement</extracomment>
        <translation>Werbung</translation>
    </message>
    <message>
        <location filename="../qml/shell/playerbar/PlayerBarAdIndicator.qml"/>
        <source>Advertisement</source>
        <translation>Werbung</translation>
    </message>
</context>
<context>
    <name>tamro::SidebarViewModel</name>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Discover</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Move to Top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Move to End</source>
        <translation>Ganz nach unten</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Remove from Sidebar</source>
        <translation>Aus der Seitenleiste entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarViewModel.cpp"/>
        <source>Create a new playlist.</source>
        <translation>Eine neue Playlist erstellen.</translation>
    </message>
</context>
<context>
    <name>tamro::SidebarProfileModel</name>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Loading account…</source>
        <translation>Konto wird geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Switch back to your account</source>
        <translation>Zurück zu deinem Konto</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Sign in for your library</source>
        <translation>Melde dich für deine Mediathek an</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Failed to load accounts</source>
        <translation>Konten konnten nicht geladen werden</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Loading account</source>
        <translation>Konto wird geladen</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Guest mode. Switch back to your account.</source>
        <translation>Gastmodus. Zurück zu deinem Konto.</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Guest mode. Sign in for your library.</source>
        <translation>Gastmodus. Melde dich für deine Mediathek an.</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Double-tap to switch accounts or guest mode</source>
        <translation>Doppeltippen, um Konto oder Gastmodus zu wechseln</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Double-tap to retry</source>
        <translation>Doppeltippen, um es erneut zu versuchen</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SidebarProfileModel.cpp"/>
        <source>Double-tap to retry loading accounts</source>
        <translation>Doppeltippen, um die Konten erneut zu laden</translation>
    </message>
</context>
<context>
    <name>tamro::SignInRequiredModel</name>
    <message>
        <location filename="../viewmodels/sidebar/SignInRequiredModel.cpp"/>
        <source>Exit Guest Mode</source>
        <translation>Gastmodus beenden</translation>
    </message>
    <message>
        <location filename="../viewmodels/sidebar/SignInRequiredModel.cpp"/>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>MainContent</name>
    <message>
        <location filename="../qml/mainwindow/MainContent.qml"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>SidebarSectionHeader</name>
    <message>
        <location filename="../qml/shell/SidebarSectionHeader.qml"/>
        <source>Create Playlist</source>
        <translation>Playlist erstellen</translation>
    </message>
</context>
<context>
    <name>SourceToggleView</name>
    <message>
        <location filename="../qml/shell/SourceToggleView.qml"/>
        <source>Switch to YouTube Music</source>
        <translation>Zu YouTube Music wechseln</translation>
    </message>
    <message>
        <location filename="../qml/shell/SourceToggleView.qml"/>
        <source>Switch to YouTube</source>
        <translation>Zu YouTube wechseln</translation>
    </message>
</context>
<context>
    <name>SidebarProfileView</name>
    <message>
        <location filename="../qml/shell/SidebarProfileView.qml"/>
        <source>Failed to load</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../qml/shell/SidebarProfileView.qml"/>
        <source>Guest Mode</source>
        <translation>Gastmodus</translation>
    </message>
    <message>
        <location filename="../qml/shell/SidebarProfileView.qml"/>
        <source>Tap to retry</source>
        <translation>Tippen, um es erneut zu versuchen</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <location filename="../qml/pages/HomePage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/HomePage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
</context>
<context>
    <name>ExplorePage</name>
    <message>
        <location filename="../qml/pages/ExplorePage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/ExplorePage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/ExplorePage.qml"/>
        <source>Loading explore content...</source>
        <translation>Entdecken wird geladen …</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Entdecken</translation>
    </message>
</context>
<context>
    <name>ShelfArrow</name>
    <message>
        <location filename="../qml/feed/ShelfArrow.qml"/>
        <source>Scroll %1 left</source>
        <translation>%1 nach links blättern</translation>
    </message>
    <message>
        <location filename="../qml/feed/ShelfArrow.qml"/>
        <source>Scroll %1 right</source>
        <translation>%1 nach rechts blättern</translation>
    </message>
    <message>
        <location filename="../qml/feed/ShelfArrow.qml"/>
        <source>Scrolls this shelf by one page</source>
        <translation>Blättert diese Reihe um eine Seite weiter</translation>
    </message>
</context>
<context>
    <name>FeedItem</name>
    <message>
        <location filename="../viewmodels/feed/FeedItemPresentation.cpp"/>
        <source>Number %1, %2</source>
        <translation>Nummer %1, %2</translation>
    </message>
    <message>
        <location filename="../viewmodels/feed/FeedItemPresentation.cpp"/>
        <source>Explicit</source>
        <translation>Explizit</translation>
    </message>
</context>
<context>
    <name>tamro::FeedCell</name>
    <message>
        <location filename="../viewmodels/feed/FeedCell.cpp"/>
        <source>Play %1</source>
        <translation>%1 abspielen</translation>
    </message>
    <message>
        <location filename="../viewmodels/feed/FeedCell.cpp"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../viewmodels/feed/FeedCell.cpp"/>
        <source>Unlike</source>
        <translation>Mag ich nicht mehr</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeAskViewModel</name>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Sign in again to use Ask Gemini.</source>
        <translation>Melde dich erneut an, um Ask Gemini zu nutzen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Ask Gemini is temporarily rate limited. Try again later.</source>
        <translation>Ask Gemini ist vorübergehend ausgelastet. Versuche es später erneut.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Ask Gemini couldn’t prepare this chat.</source>
        <translation>Ask Gemini konnte diesen Chat nicht vorbereiten.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Start a new chat to continue.</source>
        <translation>Starte einen neuen Chat, um fortzufahren.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Ask Gemini response ready</source>
        <translation>Antwort von Ask Gemini bereit</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>New Ask Gemini chat ready</source>
        <translation>Neuer Ask-Gemini-Chat bereit</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Responses are generated by YouTube and may be inaccurate.</source>
        <extracomment>Disclosure shown in the YouTube Ask Gemini panel</extracomment>
        <translation>Antworten werden von YouTube erzeugt und können ungenau sein.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Ask anything about this video...</source>
        <translation>Frag etwas zu diesem Video …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Clear input</source>
        <translation>Eingabe löschen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Collapse Ask Gemini</source>
        <translation>Ask Gemini einklappen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Expand Ask Gemini</source>
        <translation>Ask Gemini ausklappen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Try asking:</source>
        <translation>Frag zum Beispiel:</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>New Chat</source>
        <translation>Neuer Chat</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Preparing Ask Gemini…</source>
        <translation>Ask Gemini wird vorbereitet …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>Sending…</source>
        <translation>Wird gesendet …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>You asked: %1</source>
        <extracomment>VoiceOver label for a user turn in the YouTube Ask Gemini transcript</extracomment>
        <translation>Du hast gefragt: %1</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/ask/YouTubeAskViewModel.cpp"/>
        <source>YouTube response: %1</source>
        <extracomment>VoiceOver label for an assistant turn in the YouTube Ask Gemini transcript</extracomment>
        <translation>Antwort von YouTube: %1</translation>
    </message>
</context>
<context>
    <name>YouTubeNavigationItem</name>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Subscriptions</source>
        <translation>Abos</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Explore</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Shorts</source>
        <translation>Shorts</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Liked Videos</source>
        <translation>Videos mit „Mag ich“</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Watch Later</source>
        <translation>Später ansehen</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <location filename="../models/video/YouTubeNavigationItem.cpp"/>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
</context>
<context>
    <name>YouTubeContentController</name>
    <message>
        <location filename="../viewmodels/video/YouTubeContentController.cpp"/>
        <source>Sign in to use %1</source>
        <translation>Melde dich an, um %1 zu nutzen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeContentController.cpp"/>
        <source>Tamro works without login for public YouTube search, discovery, and playback. Sign in to access personal video collections.</source>
        <translation>Tamro funktioniert ohne Anmeldung für die öffentliche YouTube-Suche, zum Entdecken und zur Wiedergabe. Melde dich an, um auf deine persönlichen Videosammlungen zuzugreifen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeContentController.cpp"/>
        <source>Select an item from the sidebar</source>
        <extracomment>Placeholder shown when no sidebar item is selected</extracomment>
        <translation>Wähle einen Eintrag in der Seitenleiste</translation>
    </message>
</context>
<context>
    <name>YouTubeContentView</name>
    <message>
        <location filename="../qml/video/YouTubeContentView.qml"/>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeContentView.qml"/>
        <source>Exit Guest Mode</source>
        <translation>Gastmodus beenden</translation>
    </message>
</context>
<context>
    <name>YouTubeVideoWindow</name>
    <message>
        <location filename="../qml/video/YouTubeVideoWindow.qml"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeVideoWindow.qml"/>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeVideoWindow.qml"/>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
</context>
<context>
    <name>YouTubeSettingsViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Soft</source>
        <translation>Sanft</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Glow</source>
        <translation>Leuchten</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Live (follows video)</source>
        <translation>Live (folgt dem Video)</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Ambient Backdrop</source>
        <translation>Umgebungshintergrund</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Ambient Color Backdrop</source>
        <translation>Farbiger Umgebungshintergrund</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Show a soft color glow, drawn from the video, behind the player</source>
        <translation>Zeigt hinter dem Player ein sanftes Farbleuchten aus dem Video</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>&quot;Live&quot; shifts the colors as the video plays; the others stay constant</source>
        <translation>„Live“ ändert die Farben während der Wiedergabe; die anderen bleiben gleich</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>A soft color glow drawn from the video plays behind the player. Applies to YouTube videos, not Music.</source>
        <translation>Hinter dem Player leuchtet ein sanfter Farbschein aus dem Video. Gilt für YouTube-Videos, nicht für Musik.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Player Controls</source>
        <translation>Wiedergabesteuerung</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Show Controls on Video</source>
        <translation>Steuerung auf dem Video zeigen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Place the playback controls on the video instead of in the bar at the bottom of the window</source>
        <translation>Zeigt die Wiedergabesteuerung auf dem Video statt in der Leiste am unteren Fensterrand</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Controls appear when you move the pointer over the video and fade out while it plays.</source>
        <translation>Die Steuerung erscheint, wenn du den Zeiger über das Video bewegst, und blendet sich während der Wiedergabe aus.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Video Window</source>
        <translation>Videofenster</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Float on Top</source>
        <translation>Im Vordergrund halten</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Keep the video above standard windows on this workspace.</source>
        <translation>Hält das Video auf dieser Arbeitsfläche über normalen Fenstern.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Pop Out Video When Navigating Away</source>
        <translation>Video beim Verlassen der Seite auslagern</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>Keep a playing video in a floating window when you leave the page. When off, the video stops instead.</source>
        <translation>Ein laufendes Video spielt in einem schwebenden Fenster weiter, wenn du die Seite verlässt. Ist dies aus, stoppt das Video stattdessen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSettingsViewModel.cpp"/>
        <source>When off, navigating back from a playing video stops it instead of opening the floating player. The pop-out and full-view buttons still work.</source>
        <translation>Ist dies aus, stoppt ein laufendes Video beim Zurückgehen, statt im schwebenden Player weiterzulaufen. Die Tasten zum Auslagern und für die Vollansicht funktionieren weiterhin.</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Search songs, albums, artists...</source>
        <translation>Songs, Alben, Künstler suchen …</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Search for your favorite music</source>
        <translation>Suche nach deiner Lieblingsmusik</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Press Enter to search</source>
        <translation>Zum Suchen die Eingabetaste drücken</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Find songs, albums, artists, and playlists</source>
        <translation>Finde Songs, Alben, Künstler und Playlists</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Searching...</source>
        <translation>Suche läuft …</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>No results found</source>
        <translation>Keine Ergebnisse gefunden</translation>
    </message>
    <message>
        <location filename="../qml/pages/SearchPage.qml"/>
        <source>Try searching for something else</source>
        <translation>Versuche es mit einem anderen Suchbegriff</translation>
    </message>
</context>
<context>
    <name>tamro::SearchViewModel</name>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Songs</source>
        <translation>Songs</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Artists</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Featured playlists</source>
        <translation>Empfohlene Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Community playlists</source>
        <translation>Community-Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <location filename="../viewmodels/search/SearchViewModel.cpp"/>
        <source>Episodes</source>
        <translation>Folgen</translation>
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
    <name>SeeAllLink</name>
    <message>
        <source>See all</source>
        <translation>Alle ansehen</translation>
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
    <name>TopSongsPage</name>
    <message>
        <source>Loading songs...</source>
        <translation>Songs werden geladen …</translation>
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
    <name>ItemMenu</name>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Remove from Playlist</source>
        <translation>Aus Playlist entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/queue/QueueListController.cpp"/>
        <source>Remove from Queue</source>
        <translation>Aus Warteschlange entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/queue/QueueListController.cpp"/>
        <source>Add to Favorites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/queue/QueueListController.cpp"/>
        <source>Remove from Favorites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Unlike</source>
        <translation>Mag ich nicht mehr</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Remove Dislike</source>
        <translation>„Mag ich nicht“ entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Start Radio</source>
        <translation>Radio starten</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Remove from Library</source>
        <translation>Aus der Mediathek entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Add to Playlist</source>
        <translation>Zur Playlist hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Play Next</source>
        <translation>Als Nächstes wiedergeben</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Add to Queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Go to Artist</source>
        <translation>Zum Künstler</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Go to Album</source>
        <translation>Zum Album</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Album</source>
        <translation>Album ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Audiobook</source>
        <translation>Hörbuch ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Playlist</source>
        <translation>Playlist ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Artist</source>
        <translation>Künstler ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Profile</source>
        <translation>Profil ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>View Podcast</source>
        <translation>Podcast ansehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>No Playlists</source>
        <translation>Keine Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Loading Playlists…</source>
        <translation>Playlists werden geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Retry Loading Playlists</source>
        <translation>Playlists erneut laden</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Create Playlist…</source>
        <translation>Playlist erstellen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/menus/ItemMenuBuilder.cpp"/>
        <source>Creating Playlist…</source>
        <translation>Playlist wird erstellt …</translation>
    </message>
</context>
<context>
    <name>SharePicker</name>
    <message>
        <location filename="../platform/share/SharePicker.cpp"/>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <location filename="../platform/share/SharePicker.cpp"/>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <location filename="../platform/share/SharePicker.cpp"/>
        <source>Send by Email</source>
        <translation>Per E-Mail senden</translation>
    </message>
</context>
<context>
    <name>BrowseFeedPage</name>
    <message>
        <location filename="../qml/pages/BrowseFeedPage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/BrowseFeedPage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/BrowseFeedPage.qml"/>
        <source>No Moods &amp; Genres Available</source>
        <translation>Keine Stimmungen &amp; Genres verfügbar</translation>
    </message>
    <message>
        <location filename="../qml/pages/BrowseFeedPage.qml"/>
        <source>Content may not be available in your region.</source>
        <translation>Inhalte sind in deiner Region möglicherweise nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>PageRegistry</name>
    <message>
        <location filename="../qml/mainwindow/PageRegistry.qml"/>
        <source>Loading charts...</source>
        <translation>Charts werden geladen …</translation>
    </message>
    <message>
        <location filename="../qml/mainwindow/PageRegistry.qml"/>
        <source>Loading moods &amp; genres...</source>
        <translation>Stimmungen &amp; Genres werden geladen …</translation>
    </message>
    <message>
        <location filename="../qml/mainwindow/PageRegistry.qml"/>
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
    <name>MoodCategoryPage</name>
    <message>
        <location filename="../qml/pages/MoodCategoryPage.qml"/>
        <source>No Content Available</source>
        <translation>Keine Inhalte verfügbar</translation>
    </message>
    <message>
        <location filename="../qml/pages/MoodCategoryPage.qml"/>
        <source>No songs or playlists found in this category.</source>
        <translation>In dieser Kategorie wurden keine Songs oder Playlists gefunden.</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>Load More History</source>
        <translation>Mehr Verlauf laden</translation>
    </message>
    <message>
        <location filename="../qml/pages/HistoryPage.qml"/>
        <source>Loading more history...</source>
        <translation>Weiterer Verlauf wird geladen …</translation>
    </message>
    <message>
        <source>Listening History</source>
        <translation>Wiedergabeverlauf</translation>
    </message>
</context>
<context>
    <name>tamro::HistoryViewModel</name>
    <message numerus="yes">
        <location filename="../viewmodels/browse/HistoryViewModel.cpp"/>
        <source>%n songs listened today</source>
        <translation>
            <numerusform>%n Song heute gehört</numerusform>
            <numerusform>%n Songs heute gehört</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PodcastsPage</name>
    <message>
        <location filename="../qml/pages/PodcastsPage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastsPage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastsPage.qml"/>
        <source>Loading podcasts...</source>
        <translation>Podcasts werden geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/podcasts/PodcastShelvesModel.cpp"/>
        <source>•</source>
        <translation>•</translation>
    </message>
    <message>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
</context>
<context>
    <name>PlaylistDetailPage</name>
    <message>
        <location filename="../qml/pages/PlaylistDetailPage.qml"/>
        <source>Loading playlist...</source>
        <translation>Playlist wird geladen …</translation>
    </message>
</context>
<context>
    <name>tamro::PlaylistDetailPageViewModel</name>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Unable to load playlist</source>
        <translation>Playlist konnte nicht geladen werden</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Playlist not found</source>
        <translation>Playlist nicht gefunden</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Play Next</source>
        <translation>Als Nächstes wiedergeben</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Add to Queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>In Sidebar</source>
        <translation>In der Seitenleiste</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Add to Sidebar</source>
        <translation>Zur Seitenleiste hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Remove from Sidebar</source>
        <translation>Aus der Seitenleiste entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Added to Library</source>
        <translation>In der Mediathek</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Refine</source>
        <translation>Verfeinern</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistDetailPageViewModel.cpp"/>
        <source>Delete Playlist</source>
        <translation>Playlist löschen</translation>
    </message>
</context>
<context>
    <name>PlaylistTrackRow</name>
    <message>
        <location filename="../qml/pages/PlaylistTrackRow.qml"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
</context>
<context>
    <name>tamro::LikeButtonModel</name>
    <message>
        <location filename="../viewmodels/likes/LikeButtonModel.cpp" line="78"/>
        <source>Unlike</source>
        <translation>Gefällt mir nicht mehr</translation>
    </message>
    <message>
        <location filename="../viewmodels/likes/LikeButtonModel.cpp" line="78"/>
        <source>Like</source>
        <translation>Gefällt mir</translation>
    </message>
</context>
<context>
    <name>LibraryFilter</name>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Albums</source>
        <translation>Alben</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Uploads</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Artists</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Podcasts</source>
        <translation>Podcasts</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Your library is empty</source>
        <translation>Deine Mediathek ist leer</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Save playlists, follow artists, and subscribe to podcasts on YouTube Music to see them here.</source>
        <translation>Speichere Playlists, folge Künstlern und abonniere Podcasts auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>No playlists yet</source>
        <translation>Noch keine Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Create or save playlists on YouTube Music to see them here.</source>
        <translation>Erstelle oder speichere Playlists auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>No albums yet</source>
        <translation>Noch keine Alben</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Save albums on YouTube Music to see them here.</source>
        <translation>Speichere Alben auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>No uploaded songs yet</source>
        <translation>Noch keine hochgeladenen Songs</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Upload songs to YouTube Music to browse them here.</source>
        <translation>Lade Songs auf YouTube Music hoch, um sie hier zu durchsuchen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>No artists yet</source>
        <translation>Noch keine Künstler</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Follow artists on YouTube Music to see them here.</source>
        <translation>Folge Künstlern auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>No podcasts yet</source>
        <translation>Noch keine Podcasts</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryFilter.cpp"/>
        <source>Subscribe to podcasts on YouTube Music to see them here.</source>
        <translation>Abonniere Podcasts auf YouTube Music, um sie hier zu sehen.</translation>
    </message>
</context>
<context>
    <name>LibraryCard</name>
    <message numerus="yes">
        <location filename="../viewmodels/library/LibraryItems.cpp"/>
        <source>%n songs</source>
        <comment>Playlist track count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../viewmodels/library/LibraryItems.cpp"/>
        <source>%n songs</source>
        <comment>Uploaded songs count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryItems.cpp"/>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryItems.cpp"/>
        <source>Uploads</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <location filename="../viewmodels/library/LibraryItems.cpp"/>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
</context>
<context>
    <name>LibraryPage</name>
    <message>
        <location filename="../qml/pages/LibraryPage.qml"/>
        <source>No Connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <location filename="../qml/pages/LibraryPage.qml"/>
        <source>Please check your internet connection and try again.</source>
        <translation>Bitte überprüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../qml/pages/LibraryPage.qml"/>
        <source>Loading your library...</source>
        <translation>Deine Mediathek wird geladen …</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Mediathek</translation>
    </message>
</context>
<context>
    <name>FavoriteItemCard</name>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Song</source>
        <translation>Song</translation>
    </message>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Podcast</source>
        <translation>Podcast</translation>
    </message>
    <message>
        <location filename="../qml/components/FavoriteItemCard.qml"/>
        <source>Drag to reorder</source>
        <translation>Zum Neuordnen ziehen</translation>
    </message>
</context>
<context>
    <name>FavoritesSection</name>
    <message>
        <location filename="../qml/components/FavoritesSection.qml"/>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
</context>
<context>
    <name>tamro::PlaylistPageBase</name>
    <message>
        <location filename="../viewmodels/playlist/PlaylistPageBase.cpp"/>
        <source>Unable to load playlist</source>
        <translation>Playlist konnte nicht geladen werden</translation>
    </message>
    <message>
        <location filename="../viewmodels/playlist/PlaylistPageBase.cpp"/>
        <source>Playlist not found</source>
        <translation>Playlist nicht gefunden</translation>
    </message>
</context>
<context>
    <name>SimplePlaylistDetailPage</name>
    <message>
        <location filename="../qml/pages/SimplePlaylistDetailPage.qml"/>
        <source>Loading playlist...</source>
        <translation>Playlist wird geladen …</translation>
    </message>
    <message>
        <location filename="../qml/pages/SimplePlaylistDetailPage.qml"/>
        <source>Play</source>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <location filename="../qml/pages/SimplePlaylistDetailPage.qml"/>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
</context>
<context>
    <name>QueueListController</name>
    <message numerus="yes">
        <location filename="../viewmodels/queue/QueueListController.cpp"/>
        <source>%n songs</source>
        <comment>Queue song count</comment>
        <translation>
            <numerusform>%n Song</numerusform>
            <numerusform>%n Songs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QueueListModel</name>
    <message>
        <location filename="../viewmodels/queue/QueueListModel.cpp"/>
        <source>Unknown Artist</source>
        <translation>Unbekannter Künstler</translation>
    </message>
</context>
<context>
    <name>QueueFooterController</name>
    <message>
        <location filename="../viewmodels/queue/QueueFooterController.cpp"/>
        <source>Saving queue as playlist…</source>
        <translation>Warteschlange wird als Playlist gespeichert…</translation>
    </message>
    <message>
        <location filename="../viewmodels/queue/QueueFooterController.cpp"/>
        <source>Save the current queue as a new private playlist.</source>
        <translation>Die aktuelle Warteschlange als neue private Playlist speichern.</translation>
    </message>
</context>
<context>
    <name>QueueFooterActions</name>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Undo the last queue change.</source>
        <translation>Die letzte Änderung der Warteschlange rückgängig machen.</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Redo the last undone queue change.</source>
        <translation>Die zuletzt rückgängig gemachte Änderung wiederholen.</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Shuffle the queue, keeping the current song first.</source>
        <translation>Warteschlange mischen, der aktuelle Song bleibt vorn.</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Save to Playlist</source>
        <translation>Als Playlist speichern</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Clear the entire queue and stop playback.</source>
        <translation>Die ganze Warteschlange leeren und die Wiedergabe stoppen.</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueFooterActions.qml"/>
        <source>Clear Queue</source>
        <translation>Warteschlange leeren</translation>
    </message>
</context>
<context>
    <name>QueueSidePanel</name>
    <message>
        <location filename="../qml/queue/QueueSidePanel.qml"/>
        <source>Up Next</source>
        <translation>Als Nächstes</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueSidePanel.qml"/>
        <source>Remove Duplicates</source>
        <translation>Duplikate entfernen</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueSidePanel.qml"/>
        <source>Remove Duplicates: delete repeated songs from the queue and keep the first occurrence of each.</source>
        <translation>Duplikate entfernen: wiederholte Songs aus der Warteschlange löschen und jeweils das erste Vorkommen behalten.</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueSidePanel.qml"/>
        <source>Close side panel</source>
        <translation>Seitenleiste schließen</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueSidePanel.qml"/>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>QueueEmptyState</name>
    <message>
        <location filename="../qml/queue/QueueEmptyState.qml"/>
        <source>No Queue</source>
        <translation>Keine Warteschlange</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueueEmptyState.qml"/>
        <source>Play songs from a playlist or album to build your queue.</source>
        <translation>Spiele Songs aus einer Playlist oder einem Album ab, um deine Warteschlange zu füllen.</translation>
    </message>
</context>
<context>
    <name>QueuePopup</name>
    <message>
        <location filename="../qml/queue/QueuePopup.qml"/>
        <source>Up Next</source>
        <translation>Als Nächstes</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueuePopup.qml"/>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueuePopup.qml"/>
        <source>Open queue in side panel</source>
        <translation>Warteschlange in der Seitenleiste öffnen</translation>
    </message>
    <message>
        <location filename="../qml/queue/QueuePopup.qml"/>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>QueueTableCell</name>
    <message>
        <location filename="../qml/queue/QueueTableCell.qml"/>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>QueueRowView</name>
    <message>
        <location filename="../qml/queue/QueueRowView.qml"/>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>PodcastShowPage</name>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>Play Latest</source>
        <translation>Neueste abspielen</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>In Library</source>
        <translation>In der Mediathek</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>Episodes</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>Subscription Error</source>
        <translation>Abonnementfehler</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>An unknown error occurred</source>
        <translation>Ein unbekannter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <location filename="../qml/pages/PodcastShowPage.qml"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AllEpisodesPage</name>
    <message>
        <location filename="../qml/pages/AllEpisodesPage.qml"/>
        <source>All Episodes</source>
        <translation>Alle Folgen</translation>
    </message>
</context>
<context>
    <name>PodcastEpisodeRow</name>
    <message>
        <location filename="../qml/pages/PodcastEpisodeRow.qml"/>
        <source>Played</source>
        <translation>Gehört</translation>
    </message>
</context>
<context>
    <name>RefinePlaylistSheet</name>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Refine Playlist</source>
        <translation>Playlist verfeinern</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>What would you like to change?</source>
        <translation>Was möchtest du ändern?</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>e.g., Remove slow songs, reorder by energy...</source>
        <translation>z. B. langsame Songs entfernen, nach Energie ordnen …</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Refine</source>
        <translation>Verfeinern</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Analyzing playlist...</source>
        <translation>Playlist wird analysiert …</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Analyzing...</source>
        <translation>Wird analysiert …</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Processing...</source>
        <translation>Wird verarbeitet …</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>No changes suggested. The playlist looks good!</source>
        <translation>Keine Änderungen vorgeschlagen. Die Playlist passt so!</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <location filename="../qml/pages/RefinePlaylistSheet.qml"/>
        <source>Suggested Removals</source>
        <translation>Vorgeschlagene Entfernungen</translation>
    </message>
</context>
<context>
    <name>LyricsExplanation</name>
    <message>
        <location filename="../qml/lyrics/LyricsExplanation.qml"/>
        <source>Analyzing...</source>
        <translation>Wird analysiert …</translation>
    </message>
    <message>
        <location filename="../qml/lyrics/LyricsExplanation.qml"/>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>tamro::LyricsPanelController</name>
    <message>
        <location filename="../viewmodels/lyrics/LyricsPanelController.cpp"/>
        <source>Hide lyrics explanation</source>
        <translation>Songtext-Erklärung ausblenden</translation>
    </message>
    <message>
        <location filename="../viewmodels/lyrics/LyricsPanelController.cpp"/>
        <source>Explain lyrics with AI</source>
        <translation>Songtext mit KI erklären</translation>
    </message>
</context>
<context>
    <name>AIErrorHandler</name>
    <message>
        <location filename="../services/intelligence/AnalysisSession.cpp"/>
        <source>Something went wrong with the local language model. Try again.</source>
        <translation>Beim lokalen Sprachmodell ist ein Fehler aufgetreten. Versuche es erneut.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AnalysisSession.cpp"/>
        <source>The local language model is not available</source>
        <translation>Das lokale Sprachmodell ist nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>tamro::MiniPlayerModel</name>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Show Regular Mini Player</source>
        <translation>Normalen Mini-Player zeigen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Show Large Artwork</source>
        <translation>Großes Cover zeigen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Not Playing</source>
        <translation>Keine Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Remove Like</source>
        <translation>„Mag ich“ entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Like</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Liked</source>
        <translation>Mag ich</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Not liked</source>
        <translation>Nicht markiert</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Remove from Library</source>
        <translation>Aus Mediathek entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Add to Library</source>
        <translation>Zur Mediathek hinzufügen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Remove Dislike</source>
        <translation>„Mag ich nicht“ entfernen</translation>
    </message>
    <message>
        <location filename="../viewmodels/miniplayer/MiniPlayerModel.cpp"/>
        <source>Dislike</source>
        <translation>Mag ich nicht</translation>
    </message>
</context>
<context>
    <name>tamro::MiniPlayerWindowController</name>
    <message>
        <location filename="../app/MiniPlayerWindowController.cpp"/>
        <source>Mini Player</source>
        <translation>Mini-Player</translation>
    </message>
</context>
<context>
    <name>tamro::VideoWindowController</name>
    <message>
        <location filename="../app/VideoWindowController.cpp"/>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>MiniPlayerHoverChrome</name>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Return to Tamro</source>
        <translation>Zurück zu Tamro</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Lyrics</source>
        <translation>Songtexte</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Audio Output</source>
        <translation>Audioausgabe</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerHoverChrome.qml"/>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>MiniPlayerTransport</name>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerTransport.qml"/>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerTransport.qml"/>
        <source>Previous track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerTransport.qml"/>
        <source>Next track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerTransport.qml"/>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>MiniPlayerSeekSection</name>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerSeekSection.qml"/>
        <source>Seek</source>
        <translation>Spulen</translation>
    </message>
</context>
<context>
    <name>MiniPlayerTrackActions</name>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerTrackActions.qml"/>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
</context>
<context>
    <name>MiniPlayerQueuePane</name>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerQueuePane.qml"/>
        <source>No Queue</source>
        <translation>Keine Warteschlange</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerQueuePane.qml"/>
        <source>Songs you play next will appear here.</source>
        <translation>Titel, die du als Nächstes spielst, erscheinen hier.</translation>
    </message>
    <message>
        <location filename="../qml/miniplayer/MiniPlayerQueuePane.qml"/>
        <source>Suggested</source>
        <translation>Vorgeschlagen</translation>
    </message>
</context>
<context>
    <name>ExtensionOptionsView</name>
    <message>
        <location filename="../qml/settings/ExtensionOptionsView.qml"/>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>ExtensionsSettingsPane</name>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Installed Extensions</source>
        <translation>Installierte Erweiterungen</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>No Extensions Added</source>
        <translation>Keine Erweiterungen hinzugefügt</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Add an extension folder to get started.</source>
        <translation>Füge einen Erweiterungsordner hinzu, um loszulegen.</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Options…</source>
        <translation>Optionen …</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Configure extension</source>
        <translation>Erweiterung konfigurieren</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Remove extension</source>
        <translation>Erweiterung entfernen</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Add Extension…</source>
        <translation>Erweiterung hinzufügen …</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>About Extensions</source>
        <translation>Über Erweiterungen</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Extensions are loaded at launch; their content scripts and styles run in Tamro&apos;s web pages. Changes take effect after restarting Tamro.</source>
        <translation>Erweiterungen werden beim Start geladen; ihre Inhaltsskripte und Stile laufen in den Webseiten von Tamro. Änderungen werden nach einem Neustart von Tamro wirksam.</translation>
    </message>
    <message>
        <location filename="../qml/settings/ExtensionsSettingsPane.qml"/>
        <source>Only extensions with a valid **manifest.json** are supported.</source>
        <translation>Nur Erweiterungen mit einer gültigen **manifest.json** werden unterstützt.</translation>
    </message>
    <message>
        <location filename="../app/TamroApp.cpp"/>
        <source>Select Extension Folder</source>
        <translation>Erweiterungsordner auswählen</translation>
    </message>
    <message>
        <location filename="../app/TamroApp.cpp"/>
        <source>Select the folder containing the extension&apos;s &apos;manifest.json&apos; file.</source>
        <translation>Wähle den Ordner, der die Datei „manifest.json“ der Erweiterung enthält.</translation>
    </message>
    <message>
        <location filename="../app/TamroApp.cpp"/>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>tamro::ExtensionRowListModel</name>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
</context>
<context>
    <name>tamro::ExtensionsSettingsController</name>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>The new extension</source>
        <translation>Die neue Erweiterung</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Could Not Add Extension</source>
        <translation>Erweiterung konnte nicht hinzugefügt werden</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Removing &quot;%1&quot;</source>
        <translation>Das Entfernen von „%1“</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Restart Required</source>
        <translation>Neustart erforderlich</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>%1 will take effect after restarting Tamro.</source>
        <translation>%1 wird nach einem Neustart von Tamro wirksam.</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Restart Now</source>
        <translation>Jetzt neu starten</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <location filename="../viewmodels/ExtensionsSettingsController.cpp"/>
        <source>Failed to save extensions list: %1</source>
        <translation>Die Liste der Erweiterungen konnte nicht gesichert werden: %1</translation>
    </message>
</context>
<context>
    <name>ExtensionsManager</name>
    <message>
        <location filename="../services/extensions/ExtensionsManager.cpp"/>
        <source>manifest.json not found in the selected folder.</source>
        <translation>Im ausgewählten Ordner wurde keine manifest.json gefunden.</translation>
    </message>
    <message>
        <location filename="../services/extensions/ExtensionsManager.cpp"/>
        <source>Could not read or parse manifest.json.</source>
        <translation>manifest.json konnte nicht gelesen oder ausgewertet werden.</translation>
    </message>
    <message>
        <location filename="../services/extensions/ExtensionsManager.cpp"/>
        <source>Could not read or parse manifest.json: %1.</source>
        <translation>manifest.json konnte nicht gelesen oder ausgewertet werden: %1.</translation>
    </message>
    <message>
        <location filename="../services/extensions/ExtensionsManager.cpp"/>
        <source>Could not determine the extensions storage location.</source>
        <translation>Der Speicherort für Erweiterungen konnte nicht bestimmt werden.</translation>
    </message>
</context>
<context>
    <name>FolderPicker</name>
    <message>
        <location filename="../platform/dialogs/FolderPicker.cpp"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AIError</name>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Local language model unavailable: </source>
        <translation>Lokales Sprachmodell nicht verfügbar: </translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Something went wrong: </source>
        <translation>Etwas ist schiefgelaufen: </translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>That request was too complex</source>
        <translation>Diese Anfrage war zu komplex</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>I couldn&apos;t understand that request</source>
        <translation>Ich habe diese Anfrage nicht verstanden</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>I can&apos;t help with that request</source>
        <translation>Bei dieser Anfrage kann ich nicht helfen</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Request was cancelled</source>
        <translation>Die Anfrage wurde abgebrochen</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>AI is still loading, please try again</source>
        <translation>Die KI lädt noch, bitte versuche es erneut</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Please wait for the current request to finish</source>
        <translation>Bitte warte, bis die aktuelle Anfrage abgeschlossen ist</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>That took too long</source>
        <translation>Das hat zu lange gedauert</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Check the language model server in Settings → Intelligence.</source>
        <translation>Prüfe den Sprachmodell-Server unter Einstellungen → Intelligenz.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Try again or restart the app.</source>
        <translation>Versuche es erneut oder starte die App neu.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Try a shorter request or select fewer items.</source>
        <translation>Versuche eine kürzere Anfrage oder wähle weniger Elemente aus.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Try a simpler or more specific command.</source>
        <translation>Versuche einen einfacheren oder genaueren Befehl.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Try rephrasing your request.</source>
        <translation>Versuche, deine Anfrage anders zu formulieren.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>The model is downloading. Try again in a moment.</source>
        <translation>Das Modell wird geladen. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Try again or use a simpler command.</source>
        <translation>Versuche es erneut oder nutze einen einfacheren Befehl.</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Model assets are not available</source>
        <translation>Die Modelldateien sind nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../services/intelligence/AIError.cpp"/>
        <source>Language not supported</source>
        <translation>Sprache wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>CommandExecutor</name>
    <message>
        <location filename="../services/intelligence/CommandExecutor+Intents.cpp"/>
        <source>Couldn&apos;t search for music</source>
        <translation>Die Musiksuche ist fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>CommandBarViewModel</name>
    <message>
        <location filename="../viewmodels/commandbar/CommandBarViewModel.cpp"/>
        <source>I couldn&apos;t understand that request</source>
        <translation>Ich habe diese Anfrage nicht verstanden</translation>
    </message>
</context>
<context>
    <name>CommandBarView</name>
    <message>
        <location filename="../qml/commandbar/CommandBarView.qml"/>
        <source>Ask anything about music...</source>
        <translation>Frag mich alles über Musik …</translation>
    </message>
    <message>
        <location filename="../qml/commandbar/CommandBarView.qml"/>
        <source>Clear input</source>
        <translation>Eingabe löschen</translation>
    </message>
    <message>
        <location filename="../qml/commandbar/CommandBarView.qml"/>
        <source>What would you like to do?</source>
        <translation>Was möchtest du tun?</translation>
    </message>
    <message>
        <location filename="../qml/commandbar/CommandBarView.qml"/>
        <source>What would you like to do with your queue?</source>
        <translation>Was möchtest du mit deiner Warteschlange tun?</translation>
    </message>
    <message>
        <location filename="../qml/commandbar/CommandBarView.qml"/>
        <source>Try commands like:</source>
        <translation>Probiere Befehle wie:</translation>
    </message>
</context>
<context>
    <name>VideoPresentation</name>
    <message>
        <location filename="../viewmodels/video/feeds/VideoPresentation.cpp"/>
        <source>Watched %1%</source>
        <extracomment>Accessibility label for a partially-watched video card</extracomment>
        <translation>%1 % angesehen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/feeds/VideoPresentation.cpp"/>
        <source>LIVE</source>
        <extracomment>Badge on live stream thumbnails</extracomment>
        <translation>LIVE</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/feeds/VideoPresentation.cpp"/>
        <source>Playlist</source>
        <extracomment>Kind label on playlist rows</extracomment>
        <translation>Playlist</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeFeedModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeFeedModel.cpp"/>
        <source>The video service is not available.</source>
        <translation>Der Videodienst ist nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeHomeViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>Home</source>
        <extracomment>YouTube home feed title</extracomment>
        <translation>Startseite</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>No recommendations yet</source>
        <translation>Noch keine Empfehlungen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>Watch some videos to build your feed.</source>
        <extracomment>Empty YouTube home feed description</extracomment>
        <translation>Sieh dir ein paar Videos an, damit dein Feed entsteht.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>For you</source>
        <extracomment>YouTube home recommendation grid heading</extracomment>
        <translation>Für dich</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>Load more topics</source>
        <translation>Weitere Themen laden</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>Loading topics...</source>
        <translation>Themen werden geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHomeViewModel.cpp"/>
        <source>Continue Watching</source>
        <extracomment>YouTube home rail of partially-watched videos</extracomment>
        <translation>Weiterschauen</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeExploreViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeExploreViewModel.cpp"/>
        <source>Explore</source>
        <extracomment>YouTube explore title</extracomment>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeExploreViewModel.cpp"/>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeExploreViewModel.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeExploreViewModel.cpp"/>
        <source>Nothing here right now</source>
        <translation>Hier gibt es gerade nichts</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeHistoryViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeHistoryViewModel.cpp"/>
        <source>History</source>
        <extracomment>YouTube history title</extracomment>
        <translation>Verlauf</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHistoryViewModel.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHistoryViewModel.cpp"/>
        <source>No history</source>
        <translation>Kein Verlauf</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeHistoryViewModel.cpp"/>
        <source>Videos you watch appear here.</source>
        <extracomment>Empty YouTube history description</extracomment>
        <translation>Videos, die du ansiehst, erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeShortsViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeShortsViewModel.cpp"/>
        <source>Shorts</source>
        <translation>Shorts</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeShortsViewModel.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeShortsViewModel.cpp"/>
        <source>No Shorts right now</source>
        <translation>Gerade keine Shorts</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeShortsViewModel.cpp"/>
        <source>Shorts from your feed appear here.</source>
        <translation>Shorts aus deinem Feed erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSubscriptionsViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeSubscriptionsViewModel.cpp"/>
        <source>Subscriptions</source>
        <translation>Abos</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSubscriptionsViewModel.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSubscriptionsViewModel.cpp"/>
        <source>No subscription videos</source>
        <translation>Keine Videos aus deinen Abos</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSubscriptionsViewModel.cpp"/>
        <source>Videos from channels you subscribe to appear here.</source>
        <translation>Videos von Kanälen, die du abonniert hast, erscheinen hier.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSidebarModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeSidebarModel.cpp"/>
        <source>Discover</source>
        <translation>Entdecken</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSidebarModel.cpp"/>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
</context>
<context>
    <name>LanguageModelBackend</name>
    <message>
        <location filename="../platform/ai/LanguageModelBackend.cpp"/>
        <source>No local language model is set up.</source>
        <translation>Es ist kein lokales Sprachmodell eingerichtet.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSearchViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeSearchViewModel.cpp"/>
        <source>No Results for “%1”</source>
        <extracomment>Video search found nothing; %1 is the query as typed</extracomment>
        <translation>Keine Ergebnisse für „%1“</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSearchViewModel.cpp"/>
        <source>Check the spelling or try a new search.</source>
        <translation>Prüfe die Schreibweise oder versuche eine neue Suche.</translation>
    </message>
</context>
<context>
    <name>tamro::YouTubeSearchResultsModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeSearchResultsModel.cpp"/>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSearchResultsModel.cpp"/>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeSearchResultsModel.cpp"/>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
</context>
<context>
    <name>YouTubeVideoPageModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubeDetailPageModels.cpp"/>
        <source>No videos</source>
        <translation>Keine Videos</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubeDetailPageModels.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>YouTubePlaylistsViewModel</name>
    <message>
        <location filename="../viewmodels/video/YouTubePlaylistsViewModel.cpp"/>
        <source>Playlists</source>
        <extracomment>YouTube playlists title</extracomment>
        <translation>Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubePlaylistsViewModel.cpp"/>
        <source>No playlists</source>
        <translation>Keine Playlists</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubePlaylistsViewModel.cpp"/>
        <source>Playlists you create or save appear here.</source>
        <extracomment>Empty YouTube playlists description</extracomment>
        <translation>Playlists, die du erstellst oder speicherst, erscheinen hier.</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/YouTubePlaylistsViewModel.cpp"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>YouTubeSearchView</name>
    <message>
        <location filename="../qml/video/YouTubeSearchView.qml"/>
        <source>Search</source>
        <extracomment>YouTube search title</extracomment>
        <translation>Suche</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeSearchView.qml"/>
        <source>Search YouTube</source>
        <translation>YouTube durchsuchen</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeSearchView.qml"/>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeSearchView.qml"/>
        <source>Find videos, channels, and playlists.</source>
        <extracomment>YouTube search empty state</extracomment>
        <translation>Finde Videos, Kanäle und Playlists.</translation>
    </message>
    <message>
        <location filename="../qml/video/YouTubeSearchView.qml"/>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>YouTubeSearchFilterPicker</name>
    <message>
        <location filename="../qml/video/YouTubeSearchFilterPicker.qml"/>
        <source>Filter</source>
        <extracomment>The hidden label of the video search&apos;s filter picker</extracomment>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>tamro::WatchPageController</name>
    <message>
        <location filename="../viewmodels/video/watch/WatchPageController.cpp"/>
        <source>Subscribed</source>
        <translation>Abonniert</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/watch/WatchPageController.cpp"/>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/watch/WatchPageController.cpp"/>
        <source>Play video</source>
        <translation>Video abspielen</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/watch/WatchPageController.cpp"/>
        <source>Add a comment…</source>
        <translation>Kommentar hinzufügen…</translation>
    </message>
    <message>
        <location filename="../viewmodels/video/watch/WatchPageController.cpp"/>
        <source>Sign in to comment</source>
        <translation>Zum Kommentieren anmelden</translation>
    </message>
</context>
<context>
    <name>tamro::WatchChapterListModel</name>
    <message>
        <location filename="../viewmodels/video/watch/WatchListModels.cpp"/>
        <source>Jump to chapter: %1</source>
        <translation>Zu Kapitel springen: %1</translation>
    </message>
</context>
<context>
    <name>WatchSurface</name>
    <message>
        <location filename="../qml/video/watch/WatchSurface.qml"/>
        <source>This video is playing in the pop-out player.</source>
        <translation>Dieses Video läuft im ausgelagerten Player.</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/WatchSurface.qml"/>
        <source>Move Video Here</source>
        <translation>Video hierher holen</translation>
    </message>
</context>
<context>
    <name>WatchChaptersSection</name>
    <message>
        <location filename="../qml/video/watch/WatchChaptersSection.qml"/>
        <source>Chapters</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/WatchChaptersSection.qml"/>
        <source>Video chapters</source>
        <translation>Videokapitel</translation>
    </message>
</context>
<context>
    <name>WatchRelatedColumn</name>
    <message>
        <location filename="../qml/video/watch/WatchRelatedColumn.qml"/>
        <source>Related</source>
        <translation>Ähnliche Videos</translation>
    </message>
</context>
<context>
    <name>WatchCommentsSection</name>
    <message>
        <location filename="../qml/video/watch/WatchCommentsSection.qml"/>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/WatchCommentsSection.qml"/>
        <source>Post comment</source>
        <translation>Kommentar senden</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/WatchCommentsSection.qml"/>
        <source>No comments yet.</source>
        <translation>Noch keine Kommentare.</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/WatchCommentsSection.qml"/>
        <source>Show more comments</source>
        <translation>Weitere Kommentare anzeigen</translation>
    </message>
</context>
<context>
    <name>CommentThread</name>
    <message>
        <location filename="../qml/video/watch/CommentThread.qml"/>
        <source>Hide replies</source>
        <translation>Antworten ausblenden</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/CommentThread.qml"/>
        <source>View replies</source>
        <translation>Antworten anzeigen</translation>
    </message>
</context>
<context>
    <name>CommentRow</name>
    <message>
        <location filename="../qml/video/watch/CommentRow.qml"/>
        <source>Like comment</source>
        <translation>Kommentar mögen</translation>
    </message>
    <message>
        <location filename="../qml/video/watch/CommentRow.qml"/>
        <source>Dislike comment</source>
        <translation>Kommentar nicht mögen</translation>
    </message>
</context>
<context>
    <name>SearchResultItem</name>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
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
    <name>AccountSwitcherPopover</name>
    <message>
        <source>Switch Account</source>
        <translation>Konto wechseln</translation>
    </message>
    <message>
        <source>Guest Mode</source>
        <translation>Gastmodus</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>AppSource</name>
    <message>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
</context>
<context>
    <name>EQPreset</name>
    <message>
        <source>Flat</source>
        <translation>Flach</translation>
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
    <name>YouTube</name>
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
</context>
</TS>
