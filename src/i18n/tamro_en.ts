<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>CommandExecutor</name>
    <message numerus="yes">
        <source>Added %n songs to queue</source>
        <translation>
            <numerusform>Added %n song to queue</numerusform>
            <numerusform>Added %n songs to queue</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Playing &quot;%1&quot; and %n more</source>
        <translation>
            <numerusform>Playing &quot;%1&quot; and %n more</numerusform>
            <numerusform>Playing &quot;%1&quot; and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Up next: %1, and %n more.</source>
        <translation>
            <numerusform>Up next: %1, and %n more.</numerusform>
            <numerusform>Up next: %1, and %n more.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your queue has %1 tracks: %2, and %n more.</source>
        <translation>
            <numerusform>Your queue has %1 tracks: %2, and %n more.</numerusform>
            <numerusform>Your queue has %1 tracks: %2, and %n more.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your queue has %n tracks: %1.</source>
        <translation>
            <numerusform>Your queue has %n track: %1.</numerusform>
            <numerusform>Your queue has %n tracks: %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LibraryCard</name>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Playlist track count</comment>
        <translation>
            <numerusform>%n song</numerusform>
            <numerusform>%n songs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Uploaded songs count</comment>
        <translation>
            <numerusform>%n song</numerusform>
            <numerusform>%n songs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::GeneralSettingsController</name>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::HistoryViewModel</name>
    <message numerus="yes">
        <source>%n songs listened today</source>
        <translation>
            <numerusform>%n song listened today</numerusform>
            <numerusform>%n songs listened today</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::QueueFooterController</name>
    <message numerus="yes">
        <source>Create a private playlist with all %n songs from your queue.</source>
        <translation>
            <numerusform>Create a private playlist with %n song from your queue.</numerusform>
            <numerusform>Create a private playlist with all %n songs from your queue.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&quot;%1&quot; was created with %n songs.</source>
        <translation>
            <numerusform>&quot;%1&quot; was created with %n song.</numerusform>
            <numerusform>&quot;%1&quot; was created with %n songs.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamro::QueueListController</name>
    <message numerus="yes">
        <source>%n songs</source>
        <comment>Queue song count</comment>
        <translation>
            <numerusform>%n song</numerusform>
            <numerusform>%n songs</numerusform>
        </translation>
    </message>
</context>
</TS>
