// The host profile's password reaches the server and nothing else. After a session that keeps
// the password in the hosts file, reads it back, logs in, downloads and uploads, its bytes
// (UTF-8, and UTF-16 either way round) are in no file below the test's device, config and data
// folders, no line of the log pane, no status text, no text of a window or a message box,
// nothing written to stdout or stderr, and not in the process's arguments or environment.

#include "ClientSession.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace {

QByteArray bytesOf(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(stream), {}));
}

// Where a secret stands in the clear: each place it was found in, with the form it had there.
class ClearTextSearch {
public:
    explicit ClearTextSearch(const QString& secret)
        : m_forms{{{"UTF-8", secret.toUtf8()},
                   {"UTF-16LE", QStringEncoder(QStringEncoder::Utf16LE).encode(secret)},
                   {"UTF-16BE", QStringEncoder(QStringEncoder::Utf16BE).encode(secret)}}}
    {
    }

    void search(const std::string& place, const QByteArray& bytes)
    {
        for (const auto& [name, form] : m_forms) {
            if (bytes.contains(form))
                m_found.push_back(place + " (" + name + ")");
        }
    }

    const std::vector<std::string>& found() const { return m_found; }

private:
    std::array<std::pair<const char*, QByteArray>, 3> m_forms;
    std::vector<std::string> m_found;
};

// Sends what this process writes to stdout and stderr (file descriptors 1 and 2, children's
// included) to a temporary file until restore(), which hands it back and passes it on to the
// real ones, so that nothing printed meanwhile is lost.
class OutputCapture {
public:
    OutputCapture()
    {
        if (!m_file.open())
            throw std::runtime_error("cannot create a file for the program's output");
        flush();
        for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            m_saved[fd - 1] = ::dup(fd);
            ::dup2(m_file.handle(), fd);
        }
    }
    ~OutputCapture() { restore(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    QByteArray restore()
    {
        if (m_saved[0] < 0)
            return m_output;
        flush();
        for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            ::dup2(m_saved[fd - 1], fd);
            ::close(m_saved[fd - 1]);
            m_saved[fd - 1] = -1;
        }
        m_output = readFile(m_file.fileName());
        std::fwrite(m_output.constData(), 1, static_cast<std::size_t>(m_output.size()), stdout);
        return m_output;
    }

private:
    static void flush()
    {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    QTemporaryFile m_file;
    std::array<int, 2> m_saved{-1, -1};
    QByteArray m_output;
};

// The texts a widget and its children show: titles, tips, labels, buttons, edits (not those
// that show a password as dots) and tree items.
QStringList shownTexts(QWidget& root)
{
    QStringList texts;
    const auto addItems = [&texts](const auto& self, const QTreeWidgetItem* item) -> void {
        for (int column = 0; column < item->columnCount(); ++column)
            texts << item->text(column);
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i));
    };
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        texts << widget->windowTitle() << widget->toolTip();
        if (const auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->echoMode() == QLineEdit::Normal)
            texts << edit->text();
        if (const auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            texts << edit->toPlainText();
        if (const auto* tree = qobject_cast<QTreeWidget*>(widget))
            addItems(addItems, tree->invisibleRootItem());
    }
    return texts;
}

// Everything the client shows while it runs, by where it showed it: every line of the log
// pane's store (looked at before each message from the engine, so none is pushed out unseen),
// every text of the status box, and the texts of each window as it is shown.
class Witness : public QObject {
public:
    explicit Witness(const std::unique_ptr<CTidewinderApp>& app)
        : m_app(app)
    {
        qApp->installEventFilter(this);
    }

    // Follows the status box of a client that has started.
    void watch(CTidewinderApp& app)
    {
        CStatusBox* const box = app.mainWindow()->statusBox();
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] { note("status box", {box->windowText()}); });
    }

    // The texts of every window now.
    void noteWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            note("window texts", shownTexts(*window));
        noteLog();
    }

    void note(const std::string& place, const QStringList& texts)
    {
        for (const QString& text : texts)
            m_seen[place] << text;
    }

    const std::map<std::string, QSet<QString>>& seen() const { return m_seen; }
    QSet<QString> seen(const std::string& place) const
    {
        const auto texts = m_seen.find(place);
        return texts == m_seen.end() ? QSet<QString>() : texts->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            noteLog();
        else if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            note("window texts", shownTexts(*static_cast<QWidget*>(watched)));
        return false;
    }

private:
    void noteLog()
    {
        if (!m_app || !m_app->mainWindow())
            return;
        for (const LogLine& line : m_app->mainWindow()->view()->log().lines())
            m_seen["log pane"] << (line.sent ? QStringLiteral("> ") : QStringLiteral("< ")) + line.text;
    }

    const std::unique_ptr<CTidewinderApp>& m_app;
    std::map<std::string, QSet<QString>> m_seen;
};

class Secrets : public ClientSession {};

TEST_P(Secrets, ThePasswordReachesTheServerAndIsNowhereInTheClear)
{
    const QString password = ftpServer().password();
    const QByteArray content = QByteArray("carried both ways\n").repeated(4096);
    ftpServer().write("data.bin", content);
    OutputCapture output;
    Witness witness(m_app);

    // The first run keeps the password in the hosts file; the second reads it from there.
    m_app->ExitInstance();
    m_app = std::make_unique<CTidewinderApp>();
    ASSERT_TRUE(m_app->InitInstance({QStringLiteral("tidewinder")}));
    ASSERT_EQ(m_app->document()->m_hostList.front()->Password, password);
    witness.watch(*m_app);

    connectAndList();
    ASSERT_TRUE(m_app->document()->IsConnected());
    ASSERT_TRUE(selectRemote("data.bin"));
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation successfully completed.")));
    ASSERT_TRUE(QFile::copy(deviceFile("data.bin"), deviceFile("copy.bin")));
    ASSERT_TRUE(run(ID_VIEW_LOCAL));
    ASSERT_TRUE(run(ID_VIEW_REFRESH));
    ASSERT_TRUE(selectLocal("copy.bin"));
    ASSERT_TRUE(run(ID_FTP_UPLOAD));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return readFile(ftpServer().root() + "/copy.bin") == content && idle(); }, Patience));
    ASSERT_TRUE(run(ID_VIEW_LOG));
    witness.noteWindows();
    witness.note("message boxes", m_messages.texts + m_questions.texts);
    m_app->ExitInstance();
    m_app.reset();
    const QByteArray printed = output.restore();

    // The server took the password (it answered with 230), and the log showed it masked.
    const QSet<QString> log = witness.seen("log pane");
    EXPECT_TRUE(log.contains(QStringLiteral("> PASS ") + QString(password.size(), u'*')));
    EXPECT_TRUE(std::ranges::any_of(log, [](const QString& line) { return line.startsWith(QStringLiteral("< 230")); }));

    ClearTextSearch search(password);
    for (const auto& [place, texts] : witness.seen()) {
        for (const QString& text : texts)
            search.search(place + ": " + text.toStdString(), text.toUtf8());
    }
    // The device, the config and the data folder, with every file the client left there.
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(QFile::encodeName(m_device.root()).toStdString())) {
        const QByteArray path = QByteArray::fromStdString(entry.path().string());
        search.search("the name " + path.toStdString(), path);
        if (entry.is_regular_file())
            search.search("the file " + path.toStdString(), bytesOf(entry.path()));
    }
    search.search("stdout and stderr", printed);
    search.search("/proc/self/cmdline", readFile(QStringLiteral("/proc/self/cmdline")));
    search.search("/proc/self/environ", readFile(QStringLiteral("/proc/self/environ")));
    for (char** variable = environ; *variable; ++variable)
        search.search("the environment", QByteArray(*variable));
    EXPECT_EQ(search.found(), std::vector<std::string>{});
}

INSTANTIATE_FOR_EACH_FTP_SERVER(Secrets);

} // namespace
