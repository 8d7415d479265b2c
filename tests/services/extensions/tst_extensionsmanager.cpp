// The registry on temporary folders: installs and their refusals, the list
// file's bytes, refused files kept aside, record paths that must never reach
// outside the managed folder, failed saves and copies, and the packaged
// Debian extensions.

#include "async/TestSupport.h"
#include "support/FifoFeeder.h"
#include "support/FilesHolding.h"
#include "support/LogCapture.h"
#include "platform/web/WebExtensions.h"
#include "services/extensions/ExtensionFolderCopy.h"
#include "services/extensions/ExtensionsManager.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace tamro;
using namespace tamro::test;

namespace {

// Drives ExtensionsManager through real installs, toggles, removals and restarts, and compares the
// files on disk, the records in memory, the signals and the error texts with what they were
// before. init() empties the shared temporary folder ahead of each row, so a test begins with
// neither a list file nor a managed folder. The helpers turn an asynchronous install into a
// blocking call, its exception into a code or a text, and a folder tree into sorted lines; many
// tests take such a snapshot, act, and compare. A failed check inside a helper ends only that
// helper, and the test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The marker for a file that cannot be opened keeps a missing file apart from an empty one, and
// lets two readings of a missing file compare as equal. Links are followed.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// `extra` is pasted in as further JSON members after a fixed name, so a row that brings its own
// name has to build the whole object instead.
QByteArray manifest(const QByteArray &extra = {})
{
    QByteArray bytes = R"({"manifest_version":3,"version":"1.0","name":"Sample")";
    if (!extra.isEmpty())
        bytes += "," + extra;
    return bytes + "}";
}

// Every path under `root` with its kind, sorted; links are not followed.
QStringList listing(const QString &root)
{
    QStringList all;
    // Without the System filter, FIFOs and links that lead nowhere would be left out, and a
    // leftover of that kind would go unseen. A root that does not exist gives an empty list, so
    // comparing with an empty list accepts both a missing and an empty folder.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The link test comes first because isDir() follows links: a link to a folder would
        // otherwise be listed as "dir".
        const QString kind = info.isSymLink() ? "link" : info.isDir() ? "dir" : "file";
        // Paths relative to the root let a copy be compared with its source although the two lie
        // in different places.
        all << QDir(root).relativeFilePath(info.filePath()) + " " + kind;
    }
    all.sort();
    return all;
}

// Blocks until the install has ended and lets its exception through, which fileSystemRefusal and
// codeOfInstall rely on.
void install(ExtensionsManager &manager, const QString &folder, int timeoutMs = 30000)
{
    runSync(manager.addExtension(folder), timeoutMs);
}

// The reason of an install refused for the file system's sake; else what
// happened instead.
QString fileSystemRefusal(ExtensionsManager &manager, const QString &folder)
{
    // Another refusal becomes a text such as "<code 2>", so a caller that looks for certain words
    // in the reason fails with a readable message.
    try {
        install(manager, folder);
    } catch (const ExtensionsManagerError &error) {
        return error.code() == int(ExtensionsManagerError::fileSystem) ? error.userMessage()
                                                                        : QStringLiteral("<code %1>").arg(error.code());
    }
    return QStringLiteral("<installed>");
}

// Gives the refusal's code, or -1 when the install went through.
int codeOfInstall(ExtensionsManager &manager, const QString &folder)
{
    try {
        install(manager, folder);
    } catch (const ExtensionsManagerError &error) {
        return error.code();
    }
    return -1;
}

} // namespace

class ExtensionsManagerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_data;
    // The manager is handed only this path. That it keeps its copies in the folder beside the list
    // is something the tests check through m_managed.
    QString m_list;
    QString m_managed;

    // Makes a minimal extension of two files. Several tests count on content/script.js being there
    // as a target for links or swaps, and the folder's own name matters where it stands in for the
    // extension's name.
    QString sourceFolder(const QString &name, const QByteArray &manifestBytes)
    {
        const QString folder = m_temp.filePath("picked/" + name);
        writeFile(folder + "/manifest.json", manifestBytes);
        writeFile(folder + "/content/script.js", "void 0;");
        return folder;
    }

    // A key outside the picked folder, for links to lead to.
    QByteArray writeSecret()
    {
        // These bytes double as a marker: the tests search the copies for them to prove that
        // nothing was read from outside.
        const QByteArray secret = "PRIVATE KEY 7f3a";
        writeFile(m_temp.filePath("secret/id_ed25519"), secret);
        return secret;
    }

private slots:
    void init()
    {
        QVERIFY(m_temp.isValid());
        // This deletes the temporary folder itself and the next line makes it again at the same
        // path. Paths that a data function built from m_temp therefore stay valid.
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
        m_data = m_temp.filePath("data/Tamro");
        m_list = m_data + "/extensions.json";
        m_managed = m_data + "/ManagedExtensions";
    }

    void installReadsTheManifest_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("popup");
        // "-" stands for absent.
        QTest::newRow("options_ui and action")
            << QByteArray(R"("options_ui":{"page":"o.html"},"action":{"default_popup":"p.html"})") << "Sample"
            << "o.html" << "p.html";
        // A name of this form only points to a translated text; the record is expected to carry
        // the picked folder's name in its place.
        QTest::newRow("message placeholder name")
            << QByteArray(R"("name":"__MSG_appName__")") << "Picked Folder" << "-" << "-";
        // An options_ui object decides the matter even without a page: the older member beside it
        // is not consulted, and the record has no options page.
        QTest::newRow("options_ui without page hides options_page")
            << QByteArray(R"("options_ui":{"open_in_tab":true},"options_page":"legacy.html")") << "Sample" << "-"
            << "-";
        QTest::newRow("options_page alone") << QByteArray(R"("options_page":"legacy.html")") << "Sample"
                                            << "legacy.html" << "-";
        // An action of the wrong type counts as absent, so the popup comes from the older member.
        QTest::newRow("string action falls back to browser_action")
            << QByteArray(R"("action":"x","browser_action":{"default_popup":"b.html"})") << "Sample" << "-"
            << "b.html";
    }

    void installReadsTheManifest()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, name);
        QFETCH(QString, options);
        QFETCH(QString, popup);
        QByteArray bytes = manifest(extra);
        // manifest() already writes a name, and a second one would leave two members with the same
        // key. This row gets an object of its own.
        if (extra.startsWith(R"("name")"))
            bytes = R"({"manifest_version":2,"version":"1",)" + extra + "}";
        const QString folder = sourceFolder("Picked Folder", bytes);
        ExtensionsManager manager(m_list);
        QSignalSpy changed(&manager, &ExtensionsManager::extensionsChanged);
        install(manager, folder);

        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager.extensions().size(), 1);
        const ManagedExtension record = manager.extensions().first();
        // The id is an upper-case UUID without braces, and it is also the name of the extension's
        // folder, as the comparison with relativePath shows.
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(record.id)
                    .hasMatch());
        QCOMPARE(record.name, name);
        QVERIFY(record.isEnabled);
        QCOMPARE(record.relativePath, record.id);
        QCOMPARE(record.optionsPath.value_or("-"), options);
        QCOMPARE(record.popupPath.value_or("-"), popup);
        QVERIFY(!record.localBookmark);
        // Compares names and kinds only, not the bytes of the files.
        QCOMPARE(listing(m_managed + "/" + record.id), listing(folder));
        // A second manager reads back what the first wrote.
        ExtensionsManager reread(m_list);
        QCOMPARE(reread.extensions(), manager.extensions());
    }

    // A manifest's name is a short label, and its words reach the log as one
    // escaped debug line: a newline cannot forge a second one.
    void manifestTextIsCappedAndLoggedAsOneDebugLine()
    {
        // The line break and U+2028, the Unicode line separator, both could start a new line in a
        // viewer. The two million letters after them test the cap.
        const QString name = QStringLiteral("Line one\nExtensions: forged\u2028") + QString(2'000'000, u'x');
        const QString folder = sourceFolder(
            "long", QJsonDocument(QJsonObject{{"manifest_version", 3}, {"version", "1"}, {"name", name},
                                              {"options_page", "o\r\n.html"}})
                        .toJson());
        ExtensionsManager manager(m_list);
        LogCapture log;
        install(manager, folder);
        const ManagedExtension record = manager.extensions().first();
        // The first 28 characters are the text with its two separators, so 72 of the letters
        // remain. The cap applies to the stored record as well, which keeps the list file under
        // 1000 bytes.
        QCOMPARE(record.name, name.left(100));
        QCOMPARE(ExtensionsManager(m_list).extensions().first().name, name.left(100));
        QVERIFY(readFile(m_list).size() < 1000);

        QStringList lines;
        for (const LogCapture::Entry &entry : log.entries()) {
            if (entry.category != QLatin1String("tamro.Extensions"))
                continue;
            lines << entry.message;
            // Checks each of the category's messages, whatever its level, for raw line breaks and
            // for length; the check after it allows the manifest's own words at debug level only.
            QVERIFY2(!entry.message.contains(u'\n') && !entry.message.contains(u'\r') &&
                         !entry.message.contains(QChar(0x2028)) && entry.message.size() < 1000,
                     qPrintable(entry.message.left(200)));
            QVERIFY2(entry.type == QtDebugMsg || !entry.message.contains(QStringLiteral("Line one")),
                     qPrintable(entry.message.left(200)));
        }
        // The loop above would also pass if nothing had been logged, so the escaped text itself
        // has to be found. The letters after the separator show that the name goes on in the same
        // line.
        QVERIFY2(!lines.filter(QStringLiteral("Name=Line one\\nExtensions: forged\\u2028xxx")).isEmpty(),
                 qPrintable(lines.join(u'|').left(2000)));
        QVERIFY(!lines.filter(QStringLiteral("Options=o\\r\\n.html")).isEmpty());
    }

    void refusedInstallsChangeNothing_data()
    {
        // Code 1 stands for a folder without a manifest, 2 for a manifest that cannot be used, 3
        // for a manager without a place to store anything.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("no manifest") << "missing" << 1;
        QTest::newRow("manifest is an array") << "array" << 2;
        QTest::newRow("manifest is no JSON") << "garbage" << 2;
        QTest::newRow("manifest the loader refuses") << "version1" << 2;
        // Never opened, nor read without end.
        QTest::newRow("manifest is a FIFO") << "fifo" << 2;
        QTest::newRow("manifest is a link to /dev/zero") << "zero" << 2;
        QTest::newRow("no storage location") << "nostorage" << 3;
    }

    void refusedInstallsChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        const bool hasStorage = kind != "nostorage";
        ExtensionsManager manager(hasStorage ? std::optional<QString>(m_list) : std::nullopt);
        // An extension already installed gives the snapshots something to lose. Without storage
        // this is left out, and the list file reads as "<absent>" both times.
        if (hasStorage)
            install(manager, sourceFolder("first", manifest()));
        const QList<ManagedExtension> before = manager.extensions();
        const QByteArray fileBefore = readFile(m_list);
        const QStringList foldersBefore = listing(m_data);

        // For the "missing" row the folder stays empty; the other branches put something in it or,
        // for "nostorage", replace it with a good extension so that only the storage can be at
        // fault.
        QString folder = m_temp.filePath("picked/refused");
        QDir().mkpath(folder);
        if (kind == "array")
            writeFile(folder + "/manifest.json", "[1]");
        else if (kind == "garbage")
            writeFile(folder + "/manifest.json", "{nope");
        else if (kind == "version1")
            writeFile(folder + "/manifest.json", R"({"manifest_version":1,"version":"1","name":"Old"})");
        else if (kind == "nostorage")
            folder = sourceFolder("fine", manifest());
        const QByteArray manifestPath = QFile::encodeName(folder + "/manifest.json");
        // The pipe must exist before the feeder is given its path. The feeder later tells whether
        // the manager opened the pipe, which the error code alone would not show.
        std::optional<FifoFeeder> feeder;
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(manifestPath.constData(), 0600), 0);
            feeder.emplace(manifestPath);
        } else if (kind == "zero") {
            QCOMPARE(::symlink("/dev/zero", manifestPath.constData()), 0);
        }
        // Created after the first install, so that install's signal is not counted.
        QSignalSpy changed(&manager, &ExtensionsManager::extensionsChanged);
        QCOMPARE(codeOfInstall(manager, folder), code);
        QVERIFY2(!feeder || !feeder->opened(), "the FIFO was opened");
        QCOMPARE(changed.count(), 0);
        QCOMPARE(manager.extensions(), before);
        QCOMPARE(readFile(m_list), fileBefore);
        // Comparing the whole data folder also catches a half-made copy or a stray temporary file.
        QCOMPARE(listing(m_data), foldersBefore);
        QVERIFY(!manager.isInstalling());
    }

    void oneFolderInstalledTwiceGivesTwoCopies()
    {
        const QString folder = sourceFolder("twice", manifest());
        ExtensionsManager manager(m_list);
        install(manager, folder);
        // Nothing is matched by source folder: the second install gets a new id and its own files,
        // and resolvedURLs() lists both in the order of the records.
        install(manager, folder);
        const QList<ManagedExtension> records = manager.extensions();
        QCOMPARE(records.size(), 2);
        QVERIFY(records[0].id != records[1].id);
        const QList<QPair<QString, QUrl>> pairs = manager.resolvedURLs();
        QCOMPARE(pairs.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(pairs[i].first, records[i].id);
            QCOMPARE(pairs[i].second, QUrl::fromLocalFile(m_managed + "/" + records[i].id));
        }
        // A switched-off extension yields no pair though its files exist.
        QVERIFY(manager.toggleExtension(records[0].id));
        QCOMPARE(manager.resolvedURLs().size(), 1);
        QCOMPARE(manager.resolvedURLs().first().first, records[1].id);
    }

    void linksStayInsideTheFolder_data()
    {
        // The link is "skin/icon.png"; "@" stands for the picked folder, "~"
        // for the folder that holds it and the outside secret.
        QTest::addColumn<QString>("target");
        // "link", "file" (a copy of what it leads to), "left out" or "refused".
        QTest::addColumn<QString>("outcome");
        QTest::newRow("inside, relative") << "../content/script.js" << "link";
        QTest::newRow("inside, absolute") << "@/content/script.js" << "link";
        // The target is resolved from the "skin" folder: "../.." reaches "picked", and
        // "links/content/script.js" comes back in. This works only while the test names its source
        // folder "links".
        QTest::newRow("inside, out and back in") << "../../links/content/script.js" << "link";
        QTest::newRow("a folder inside") << "../content" << "link";
        // Three steps up lead from "skin" through "links" and "picked" to the temporary folder,
        // where the secret lies.
        QTest::newRow("relative out") << "../../../secret/id_ed25519" << "refused";
        QTest::newRow("absolute out") << "~/secret/id_ed25519" << "refused";
        // The link's own target lies inside, but "hop" is itself a link that leads out, so a check
        // of the first step alone would accept it.
        QTest::newRow("through an inside link out") << "../hop" << "refused";
        QTest::newRow("a folder outside") << "~/secret" << "refused";
        QTest::newRow("proc") << "/proc/self/environ" << "refused";
        // A single file in the shared system folder is the one kind of outside target that is
        // copied, as a plain file; a folder in the same place is refused.
        QTest::newRow("a shared system file") << "/usr/share/webext/privacy-badger/manifest.json" << "file";
        QTest::newRow("a shared system folder") << "/usr/share/webext/privacy-badger" << "refused";
        QTest::newRow("leads nowhere") << "nowhere" << "left out";
        QTest::newRow("itself") << "icon.png" << "left out";
        // From "skin" this is the picked folder itself, which contains the link, so following it
        // would come round to the link again. Unlike the links that lead out, such loops do not
        // stop the install.
        QTest::newRow("a loop through the folder above") << ".." << "left out";
        QTest::newRow("a loop through the top") << "@" << "left out";
    }

    void linksStayInsideTheFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, outcome);
        const QString folder = sourceFolder("links", manifest());
        const QByteArray secret = writeSecret();
        target.replace("@", folder).replace("~", m_temp.path());
        // Only the rows that need the packaged extension are skipped where it is not installed;
        // the rest run everywhere.
        if (target.startsWith("/usr/share") && !QFileInfo::exists(target))
            QSKIP("install webext-privacy-badger (scripts/install-deps.sh)");
        QDir().mkpath(folder + "/skin");
        // The target is stored in the link as written, so a relative one counts from "skin" and
        // not from the working directory.
        QVERIFY(QFile::link(target, folder + "/skin/icon.png"));
        if (target == "../hop")
            QVERIFY(QFile::link(m_temp.filePath("secret/id_ed25519"), folder + "/hop"));

        ExtensionsManager manager(m_list);
        if (outcome == "refused") {
            const QString reason = fileSystemRefusal(manager, folder);
            // The first such link met is named ("hop" comes before "skin").
            const QString named = target == "../hop" ? "hop" : "skin/icon.png";
            QVERIFY2(reason.startsWith("The link \"" + named + "\" leads outside the selected folder, to \""),
                     qPrintable(reason));
            QVERIFY(manager.extensions().isEmpty());
            // A refusal may come after part of the folder was copied, so the managed folder has to
            // be empty again.
            QCOMPARE(listing(m_managed), QStringList());
            return;
        }
        install(manager, folder);
        const QString copy = m_managed + "/" + manager.extensions().first().id;
        const QFileInfo icon(copy + "/skin/icon.png");
        // exists() follows links and is false for one that leads nowhere. Asking isSymLink() as
        // well makes sure that "left out" means no entry at all, not a dangling link.
        QCOMPARE(icon.exists() || icon.isSymLink(), outcome != "left out");
        if (outcome == "link") {
            QVERIFY(icon.isSymLink());
            // For the row with an absolute target this shows that the link was turned towards the
            // copy: left as written, it would still lead into the picked folder. Both sides are
            // canonical because the temporary path may itself run through a link.
            QVERIFY2(icon.canonicalFilePath().startsWith(QFileInfo(copy).canonicalFilePath() + "/"),
                     qPrintable(icon.canonicalFilePath()));
        } else if (outcome == "file") {
            QVERIFY(!icon.isSymLink() && icon.isFile());
            QCOMPARE(readFile(icon.filePath()), readFile(target));
        }
        // Nothing in the copy leads outside it or holds the outside file.
        const QString canonicalCopy = QFileInfo(copy).canonicalFilePath();
        QDirIterator it(copy, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            // A link that leads nowhere has an empty canonical path and fails here too. Links are
            // tested first, since isFile() would follow them.
            if (entry.isSymLink())
                QVERIFY2(entry.canonicalFilePath().startsWith(canonicalCopy + "/"), qPrintable(entry.filePath()));
            else if (entry.isFile())
                QVERIFY2(!readFile(entry.filePath()).contains(secret), qPrintable(entry.filePath()));
        }

        // Removal takes the links, never what they lead to.
        QVERIFY(manager.removeExtension(manager.extensions().first().id));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(readFile(m_temp.filePath("secret/id_ed25519")), secret);
        QVERIFY(QFileInfo(folder + "/content/script.js").isFile());
    }

    // Another process swaps a folder or a file of the picked folder for a
    // link after the copy looked at it: the install stops, and nothing from
    // where the link leads is copied.
    void anEntrySwappedForALinkMidCopyIsNotFollowed_data()
    {
        // Each row names an entry of the source and the outside entry that takes its place; a
        // folder is swapped for a link to a folder, a file for a link to a file.
        QTest::addColumn<QString>("swapped");
        QTest::addColumn<QString>("outside");
        QTest::newRow("a folder") << "content" << "secret";
        QTest::newRow("a file") << "content/script.js" << "secret/id_ed25519";
    }

    void anEntrySwappedForALinkMidCopyIsNotFollowed()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, outside);
        const QString folder = sourceFolder("swapped", manifest());
        const QByteArray secret = writeSecret();
        // The outside folder looks like the one it replaces.
        writeFile(m_temp.filePath("secret/script.js"), secret);
        const QString path = folder + "/" + swapped;
        int swaps = 0;
        // The hook is told each path the copy has checked, and swaps the entry in the gap between
        // that check and its use. It holds references to local variables, so it is cleared below
        // before they go out of scope.
        setExtensionFolderCopyCheckHookForTesting([&](const QString &checked) {
            if (checked != path)
                return;
            ++swaps;
            QFile::rename(path, path + ".moved");
            QFile::link(m_temp.filePath(outside), path);
        });
        ExtensionsManager manager(m_list);
        const QString reason = fileSystemRefusal(manager, folder);
        setExtensionFolderCopyCheckHookForTesting({});
        // Without this a hook that never met the path would leave the swap untested. The count is
        // read after the install has ended.
        QCOMPARE(swaps, 1);
        QVERIFY2(reason.contains("changed while it was being copied"), qPrintable(reason));
        QVERIFY(manager.extensions().isEmpty());
        QCOMPARE(listing(m_managed), QStringList());
        // Searches all of the data folder, so bytes left behind in an unfinished copy or a
        // temporary file would be found as well.
        QDirIterator it(m_data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!readFile(it.next()).contains(secret), qPrintable(it.filePath()));
    }

    // A name or link target from the picked folder reaches the dialog and
    // the log escaped: one line, its controls and bidirectional marks as
    // code points, its bytes that are not UTF-8 as "\xNN".
    void hostileNamesAreShownEscaped_data()
    {
        // The link's name and the name of the outside folder it leads into.
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("outside");
        QTest::addColumn<QString>("shown");
        // Holds a newline, the right-to-left override U+202E and an escape character. In the
        // escaped form only these three change: the printable "[2J" after the escape stays as it
        // is.
        const QByteArray forged = "a\nwarning tamro.App: FORGED LINE\xe2\x80\xae\x1b[2Jb";
        const QString escaped = QStringLiteral("a\\nwarning tamro.App: FORGED LINE\\u202e\\u001b[2Jb");
        QTest::newRow("the link's name") << forged << QByteArray("plain") << "The link \"" + escaped + "\" leads";
        QTest::newRow("where the link leads") << QByteArray("icon") << forged << "/" + escaped + "/key\". Links";
        // Only bytes that form no valid character are escaped. 0xC3 opens a two-byte character but
        // "(" cannot continue it, so 0xC3 is escaped and "(" stays; ED A0 80 would encode a
        // surrogate, which UTF-8 does not allow, so all three bytes are escaped.
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("bad\xff\xc3(\xed\xa0\x80.png") << QByteArray("plain")
            << QStringLiteral("The link \"bad\\xff\\xc3(\\xed\\xa0\\x80.png\" leads");
    }

    void hostileNamesAreShownEscaped()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, outside);
        QFETCH(QString, shown);
        const QString folder = sourceFolder("hostile", manifest());
        const QByteArray away = QFile::encodeName(m_temp.path()) + "/" + outside;
        QCOMPARE(::mkdir(away.constData(), 0700), 0);
        writeFile(QFile::decodeName(away + "/key"), "key");
        // Made by the system call from raw bytes, as a QString could not carry a name that is not
        // UTF-8 to the disk unchanged.
        QCOMPARE(::symlink((away + "/key").constData(), (QFile::encodeName(folder) + "/" + link).constData()), 0);

        ExtensionsManager manager(m_list);
        const QString reason = fileSystemRefusal(manager, folder);
        QVERIFY2(reason.contains(shown), qPrintable(reason));
        // U+FFFD is among the forbidden characters because it would mean that bad bytes had been
        // replaced, and so lost, where they should be shown as "\xNN".
        for (const QChar c : reason)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.unicode() != 0x202e && c.unicode() != 0xfffd,
                     qPrintable(reason));
        QVERIFY(manager.extensions().isEmpty());
        QCOMPARE(listing(m_managed), QStringList());
    }

    // A file, a folder and a link whose names are not UTF-8 are copied by
    // their bytes, and go with the extension.
    void namesThatAreNotUtf8AreCopiedByTheirBytes()
    {
        const QByteArray folder = QFile::encodeName(sourceFolder("latin", manifest()));
        const QByteArray file = "caf\xe9.txt";
        const QByteArray sub = "dossier\xff";
        // Creates the file by its exact bytes; O_EXCL makes it fail if the name is already taken.
        // False means that opening, writing or closing failed.
        const auto put = [](const QByteArray &path, const QByteArray &bytes) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::close(fd) == 0;
        };
        QVERIFY(put(folder + "/" + file, "latin"));
        QCOMPARE(::mkdir((folder + "/" + sub).constData(), 0755), 0);
        QVERIFY(put(folder + "/" + sub + "/" + file, "nested"));
        // The link lies in the subfolder and points to the file above it. Both files have the same
        // name, so reading through the link must give "latin"; "nested" would mean it had been
        // turned to the wrong one.
        QCOMPARE(::symlink(("../" + file).constData(), (folder + "/" + sub + "/lien\xfe").constData()), 0);

        ExtensionsManager manager(m_list);
        install(manager, QFile::decodeName(folder));
        QCOMPARE(manager.extensions().size(), 1);
        const QByteArray copy = QFile::encodeName(m_managed + "/" + manager.extensions().first().id);
        // Reads at most 64 bytes, more than these files hold, and follows links, which the last
        // reading below needs.
        const auto read = [](const QByteArray &path) {
            QByteArray bytes(64, '\0');
            const int fd = ::open(path.constData(), O_RDONLY);
            const ssize_t got = fd >= 0 ? ::read(fd, bytes.data(), size_t(bytes.size())) : -1;
            if (fd >= 0)
                ::close(fd);
            return got < 0 ? QByteArray("<absent>") : bytes.left(got);
        };
        QCOMPARE(read(copy + "/" + file), QByteArray("latin"));
        QCOMPARE(read(copy + "/" + sub + "/" + file), QByteArray("nested"));
        struct stat entry{};
        // lstat looks at the link itself, where stat would report the file it leads to.
        QCOMPARE(::lstat((copy + "/" + sub + "/lien\xfe").constData(), &entry), 0);
        QVERIFY(S_ISLNK(entry.st_mode));
        QCOMPARE(read(copy + "/" + sub + "/lien\xfe"), QByteArray("latin"));

        QVERIFY(manager.removeExtension(manager.extensions().first().id));
        // A folder can be deleted only once it is empty, so a name that the removal could not
        // spell by its bytes would leave the copy standing.
        QCOMPARE(::lstat(copy.constData(), &entry), -1);
        QCOMPARE(listing(m_managed), QStringList());
    }

    void packagedDebianExtensions_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("popup");
        QTest::newRow("privacy badger") << "/usr/share/webext/privacy-badger" << "privacy-badger"
                                        << "/skin/options.html" << "skin/popup.html";
        QTest::newRow("keepassxc") << "/usr/share/webext/keepassxc-browser" << "KeePassXC-Browser"
                                   << "options/options.html" << "popups/popup.html";
    }

    void packagedDebianExtensions()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, options);
        QFETCH(QString, popup);
        // Missing packages fail this test, whereas linksStayInsideTheFolder skips the rows that
        // need one.
        QVERIFY2(QFileInfo::exists(folder + "/manifest.json"),
                 "install webext-privacy-badger and webext-keepassxc-browser (scripts/install-deps.sh)");
        const QStringList sourceBefore = listing(folder);
        ExtensionsManager manager(m_list);
        install(manager, folder);
        const ManagedExtension record = manager.extensions().first();
        QCOMPARE(record.name, name);
        QCOMPARE(record.optionsPath.value_or("-"), options);
        QCOMPARE(record.popupPath.value_or("-"), popup);
        const QString copy = m_managed + "/" + record.id;
        // Every link of the package leads outside it (shared fonts): copied
        // as files, so the copy lists as the source with no links.
        QStringList expected = sourceBefore;
        // The pattern is tied to the end of the line, where listing() puts the kind, so a file
        // whose name contains "link" is left alone.
        expected.replaceInStrings(QRegularExpression(" link$"), " file");
        QCOMPARE(listing(copy), expected);

        const QList<QPair<QString, QUrl>> pairs = manager.resolvedURLs();
        QCOMPARE(pairs.size(), 1);
        QString error;
        // Loads the copy the way its record describes it, by folder and id, so the test covers
        // more than a matching list of names: the loader has to accept the result.
        QVERIFY2(WebExtensionContext::load(pairs.first().second.toLocalFile(), pairs.first().first, &error),
                 qPrintable(error));

        QVERIFY(manager.removeExtension(record.id));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(manager.extensions().isEmpty());
        // Neither the install nor the removal may have touched the package's own folder, although
        // the copy was made from links found there.
        QCOMPARE(listing(folder), sourceBefore);
    }

    void listFileBytesFollowTheFormat()
    {
        // Unknown members and nulls read as nothing; the rewrite puts members
        // in order and leaves absent optionals out.
        writeFile(m_list, R"([{"popupPath":null,"extra":1,"relativePath":"A","isEnabled":true,"name":"N","id":"A",)"
                          R"("localBookmark":"AAEC"},)"
                          R"({"id":"B","name":"M","isEnabled":false,"relativePath":"B","optionsPath":"o.html",)"
                          R"("popupPath":"p.html"}])");
        ExtensionsManager manager(m_list);
        QCOMPARE(manager.extensions().size(), 2);
        // The bookmark is Base64 in the file and raw bytes in the record: four characters for
        // three bytes.
        QCOMPARE(manager.extensions()[0].localBookmark, QByteArray::fromHex("000102"));
        QVERIFY(!manager.extensions()[0].popupPath);
        // The toggle is there to force a rewrite. Comparing bytes then pins the order of the
        // members, the lack of white space and the absence of "extra" and the null popupPath.
        QVERIFY(manager.toggleExtension("B"));
        QCOMPARE(readFile(m_list),
                 QByteArray(R"([{"id":"A","name":"N","isEnabled":true,"relativePath":"A","localBookmark":"AAEC"},)"
                            R"({"id":"B","name":"M","isEnabled":true,"relativePath":"B","optionsPath":"o.html",)"
                            R"("popupPath":"p.html"}])"));
        QVERIFY(!QFileInfo::exists(m_list + ".rejected"));
    }

    void unknownIdsWriteNothing()
    {
        // The spaces inside the brackets would vanish in a rewrite, so they reveal a save that
        // should not have happened. An unknown id still counts as success, since there is nothing
        // to do.
        const QByteArray spaced = R"([ {"id":"A","name":"N","isEnabled":true,"relativePath":"A"} ])";
        writeFile(m_list, spaced);
        ExtensionsManager manager(m_list);
        QSignalSpy changed(&manager, &ExtensionsManager::extensionsChanged);
        QVERIFY(manager.toggleExtension("Z"));
        QVERIFY(manager.removeExtension("Z"));
        QCOMPARE(readFile(m_list), spaced);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(manager.extensions().size(), 1);
    }

    void refusedListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Has no braces, so that a row can add one more member before closing the object.
        const QByteArray good = R"("id":"A","name":"N","isEnabled":true,"relativePath":"A")";
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("object at the top") << QByteArray("{" + good + "}");
        QTest::newRow("no relativePath") << QByteArray(R"([{"id":"A","name":"N","isEnabled":true}])");
        QTest::newRow("isEnabled as text") << QByteArray(R"([{"id":"A","name":"N","isEnabled":"yes","relativePath":"A"}])");
        QTest::newRow("optionsPath as number") << QByteArray("[{" + good + R"(,"optionsPath":5}])");
        // Base64 text of three characters would need a closing "=". The next row uses "-" and "_",
        // which belong to the URL variant of the alphabet.
        QTest::newRow("unpadded bookmark") << QByteArray("[{" + good + R"(,"localBookmark":"AAE"}])");
        QTest::newRow("bookmark outside the alphabet") << QByteArray("[{" + good + R"(,"localBookmark":"A-_B"}])");
        // One bad entry refuses the whole list, although the first entry is good: dropping only
        // the bad one would lose it at the next save.
        QTest::newRow("entry is no object") << QByteArray("[{" + good + "},3]");
    }

    void refusedListIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        writeFile(m_list, bytes);
        ExtensionsManager manager(m_list);
        QVERIFY(manager.extensions().isEmpty());
        // Loading alone moves nothing. The damaged file stays in place until the install below
        // needs to write a list, and only then goes to the ".rejected" name.
        QCOMPARE(readFile(m_list), bytes);
        install(manager, sourceFolder("new", manifest()));
        QCOMPARE(readFile(m_list + ".rejected"), bytes);
        const QJsonDocument written = QJsonDocument::fromJson(readFile(m_list));
        QCOMPARE(written.array().size(), 1);
        QCOMPARE(written.array().first()["id"].toString(), manager.extensions().first().id);
    }

    // A damaged list that is a link (to a synced copy, to a key) is moved as
    // the link: what it leads to stays as it was, its bytes nowhere in the
    // data folder.
    void aLinkedDamagedListIsMovedNotCopied()
    {
        // The JSON is cut off, so the list is refused, and the text in it serves as the marker
        // searched for below.
        const QByteArray damaged = "[{\"id\":\"PRIVATE KEY 7f3a";
        const QString outside = m_temp.filePath("secret/extensions.json");
        writeFile(outside, damaged);
        QVERIFY(QDir().mkpath(m_data));
        QVERIFY(QFile::link(outside, m_list));
        ExtensionsManager manager(m_list);
        install(manager, sourceFolder("new", manifest()));
        QVERIFY(QFileInfo(m_list + ".rejected").isSymLink());
        // The link is renamed and still holds its old target. Had the bytes been copied, the kept
        // file would be a plain one with the marker in it.
        QCOMPARE(QFileInfo(m_list + ".rejected").symLinkTarget(), outside);
        QCOMPARE(readFile(outside), damaged);
        QCOMPARE(tamro::test::filesHolding(m_data, "PRIVATE KEY"), QStringList());
        // The new list must be a file of its own: written through the old link, it would have
        // replaced the outside file.
        QVERIFY(!QFileInfo(m_list).isSymLink());
        QCOMPARE(QJsonDocument::fromJson(readFile(m_list)).array().size(), 1);
    }

    // The list made, while the app runs, a link to a file of the user's that
    // is no extensions list: the save is refused and the file stays as it
    // was; a link to a list is written through.
    void aListLinkedWhileRunningIsWrittenOnlyIfItIsAList()
    {
        ExtensionsManager manager(m_list);
        install(manager, sourceFolder("first", manifest()));
        const QString id = manager.extensions().first().id;
        // Valid JSON, but an object and not an array of extensions.
        const QByteArray theirs = R"({"log-level":"warn"})";
        const QString outside = m_temp.filePath("elsewhere/settings.json");
        writeFile(outside, theirs);
        const QByteArray list = readFile(m_list);
        // The swap comes after the install, so the manager holds a good list in memory and meets
        // the foreign file only when it saves.
        QVERIFY(QFile::remove(m_list));
        QVERIFY(QFile::link(outside, m_list));
        QString error;
        QVERIFY(!manager.toggleExtension(id, &error));
        QVERIFY2(error.contains(outside), qPrintable(error));
        QCOMPARE(readFile(outside), theirs);
        writeFile(outside, list);
        QVERIFY2(manager.toggleExtension(id, &error), qPrintable(error));
        QVERIFY(QFileInfo(m_list).isSymLink());
        // Also proves that the refused toggle was undone in memory. Had it stuck, this second
        // toggle would have switched the extension back to enabled and written the same bytes as
        // before.
        QVERIFY(readFile(outside) != list);
        QCOMPARE(QJsonDocument::fromJson(readFile(outside)).array().size(), 1);
    }

    void recordPathsNeverLeaveTheManagedFolder_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("empty") << "";
        // "." would be the managed folder itself and ".." the data folder, so a removal that
        // followed them would delete every other extension or the list as well.
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("two components") << "inner/ext";
        QTest::newRow("absolute") << m_temp.filePath("outside");
        // On Linux a backslash is an ordinary character, so this is one odd name and not a path
        // with two parts.
        QTest::newRow("backslash") << "..\\outside";
        // A plain single name that only the file system shows to lead elsewhere; checking the text
        // of the path would not be enough.
        QTest::newRow("link to a folder outside") << "linked";
    }

    void recordPathsNeverLeaveTheManagedFolder()
    {
        QFETCH(QString, relativePath);
        // An extension outside, one installed properly, and neighbours of
        // the managed folder: none of them may be loaded or deleted.
        const QString outside = m_temp.filePath("outside");
        writeFile(outside + "/manifest.json", manifest());
        ExtensionsManager installer(m_list);
        install(installer, sourceFolder("kept", manifest()));
        const QString keptId = installer.extensions().first().id;
        // The nested folder and the one outside hold real manifests, so these records are turned
        // down for where they point and not for missing files.
        writeFile(m_managed + "/inner/ext/manifest.json", manifest());
        QVERIFY(QFile::link(outside, m_managed + "/linked"));
        // The snapshots hold names and kinds, not contents, so adding the bad record to the list
        // file below does not disturb them.
        const QStringList dataBefore = listing(m_data);
        const QStringList outsideBefore = listing(outside);

        QJsonArray list = QJsonDocument::fromJson(readFile(m_list)).array();
        list.append(QJsonObject{{"id", "BAD"}, {"name", "Bad"}, {"isEnabled", true}, {"relativePath", relativePath}});
        writeFile(m_list, QJsonDocument(list).toJson());
        ExtensionsManager manager(m_list);
        QCOMPARE(manager.extensions().size(), 2);
        // The test fails if this message does not appear, so the refused record also has to be
        // reported.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Extension BAD files missing at: "));
        const QList<QPair<QString, QUrl>> pairs = manager.resolvedURLs();
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.first().first, keptId);

        // Removing the record succeeds and the list shrinks, yet the folder its path names stays,
        // which the two comparisons after it confirm.
        QVERIFY(manager.removeExtension("BAD"));
        QCOMPARE(manager.extensions().size(), 1);
        QCOMPARE(QJsonDocument::fromJson(readFile(m_list)).array().size(), 1);
        QStringList dataAfter = listing(m_data);
        QCOMPARE(dataAfter, dataBefore);
        QCOMPARE(listing(outside), outsideBefore);
    }

    void aFailedSaveChangesNothing()
    {
        ExtensionsManager manager(m_list);
        install(manager, sourceFolder("first", manifest()));
        const QList<ManagedExtension> before = manager.extensions();
        const QString id = before.first().id;
        // A folder where the list file was: every atomic replace fails, even
        // for root.
        QVERIFY(QFile::remove(m_list));
        QVERIFY(QDir().mkpath(m_list));
        const QStringList foldersBefore = listing(m_managed);
        QSignalSpy changed(&manager, &ExtensionsManager::extensionsChanged);

        QString error;
        // Each of the three operations has to report the failed save: toggle and removal by false
        // and a text, the install by its error code.
        QVERIFY(!manager.toggleExtension(id, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!manager.removeExtension(id, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(codeOfInstall(manager, sourceFolder("second", manifest())), int(ExtensionsManagerError::saveFailed));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(manager.extensions(), before);
        // Covers two cases at once: the files of the extension that could not be removed are still
        // there, and the copy made for the second install is gone.
        QCOMPARE(listing(m_managed), foldersBefore);
    }

    void aFailedCopyLeavesNoPartialFolder()
    {
        const QString folder = sourceFolder("special", manifest());
        writeFile(folder + "/a-first.txt", "copied before the failure");
        // A named pipe is neither a file, a folder nor a link, and reading it could block without
        // end, so the copy has to stop there.
        QCOMPARE(::mkfifo(QFile::encodeName(folder + "/b-pipe").constData(), 0600), 0);
        ExtensionsManager manager(m_list);
        QCOMPARE(codeOfInstall(manager, folder), int(ExtensionsManagerError::fileSystem));
        QVERIFY(manager.extensions().isEmpty());
        QCOMPARE(listing(m_managed), QStringList());
        // No record was added, so no list file may have been written either.
        QVERIFY(!QFileInfo::exists(m_list));
    }

    // An install cut off at quit leaves its copy half made; the next start
    // removes it without following its links, and keeps what was installed.
    void unfinishedCopiesGoAtStart()
    {
        {
            // The inner scope ends this manager before the leftovers are made, so the one below
            // stands for the next start of the app.
            ExtensionsManager first(m_list);
            install(first, sourceFolder("kept", manifest()));
        }
        const QString outside = m_temp.filePath("outside/precious.txt");
        writeFile(outside, "stays");
        // The suffix marks a copy in progress; a finished one bears the bare id, as the check at
        // the end shows.
        const QString partial = m_managed + "/0B4F6A2C-1D3E-4F50-8A9B-C0D1E2F3A4B5.partial";
        writeFile(partial + "/manifest.json", manifest());
        writeFile(partial + "/deep/er/file.js", "x");
        QVERIFY(QFile::link(m_temp.filePath("outside"), partial + "/deep/out"));
        // Entries cannot be deleted from a folder without write permission, so for an ordinary
        // user the clean-up has to restore it before it can empty this one.
        QCOMPARE(::chmod(QFile::encodeName(partial + "/deep/er").constData(), 0500), 0);
        // Here the link itself bears the suffix. It must go as a link, while the outside folder it
        // leads to stays whole.
        QVERIFY(QFile::link(m_temp.filePath("outside"), m_managed + "/1C5F.partial"));

        std::vector<std::function<void()>> jobs;
        // Keeps the jobs instead of running them, so the test can look at the folder before the
        // clean-up and then run it by hand.
        BackgroundExecutor held = [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); };
        ExtensionsManager manager(m_list, held);
        QCOMPARE(manager.extensions().size(), 1);
        // Off the main thread: nothing goes before the executor runs the job.
        QVERIFY(QFileInfo::exists(partial));
        QCOMPARE(jobs.size(), size_t(1));
        jobs.front()();

        const QString id = manager.extensions().first().id;
        // Lists hidden and special entries too, so that only the installed extension's folder can
        // satisfy the comparison.
        QCOMPARE(QDir(m_managed).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{id});
        QCOMPARE(readFile(outside), QByteArray("stays"));
        QVERIFY(manager.servedFolder(manager.extensions().first()).has_value());
    }

    void theMainThreadRunsWhileALargeFolderCopies()
    {
        const QString folder = sourceFolder("large", manifest());
        // Spreads 5000 files over ten folders of 500: file 4999 goes to folder 9.
        for (int i = 0; i < 5000; ++i)
            writeFile(QStringLiteral("%1/files/%2/f%3.js").arg(folder).arg(i / 500).arg(i), "x");
        // The copy may start only after the main thread's timer has fired
        // while the install waits: a copy on the main thread never lets it.
        std::atomic<int> ticks{0};
        // Fires only while this thread's event loop runs, which makes the count a measure of
        // whether the main thread stays free.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        std::atomic<bool> started{false};
        // Runs each job on a thread of its own, but holds it back until three ticks were counted,
        // about 30 ms at this interval. The counters are atomic because both threads use them.
        BackgroundExecutor gated = [&](std::function<void()> job) {
            std::thread([&, job = std::move(job)] {
                while (ticks < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                started = true;
                job();
            }).detach();
        };
        ExtensionsManager manager(m_list, gated);
        QSignalSpy installing(&manager, &ExtensionsManager::installingChanged);
        timer.start();
        const int ticksBefore = ticks;
        // A busy machine copies slowly under the sanitizers.
        install(manager, folder, 240000);
        QVERIFY(started);
        QVERIFY(ticks - ticksBefore >= 3);
        // One signal when the install begins and one when it ends.
        QCOMPARE(installing.count(), 2);
        QVERIFY(!manager.isInstalling());
        // Only the number of entries is compared: the 5000 files, their ten folders, "files"
        // itself and the three entries from sourceFolder make 5014.
        QCOMPARE(listing(m_managed + "/" + manager.extensions().first().id).size(), listing(folder).size());
    }
};

QTEST_GUILESS_MAIN(ExtensionsManagerTest)
#include "tst_extensionsmanager.moc"
