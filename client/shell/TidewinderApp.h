#pragma once

#include "framework/CommandTable.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"

#include "platform/DeviceClaim.h"
#include "shell/UiSeams.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CMainFrame;
class CTidewinderDoc;
class DocumentCommands;
struct DocumentDialogs;

// The application object: starts the client, holds the settings, the start-up values and the
// shared fonts for the whole run, routes the commands and writes the settings at the end.
// It is the status sink of the layers below the shell.
class CTidewinderApp : public QObject, public StatusSink {
    Q_OBJECT
public:
    CTidewinderApp();
    ~CTidewinderApp() override;

    // The start-up with the program's arguments (the first is the program's name; see
    // CommandLine). False ends the program at once with exitCode().
    bool InitInstance(const QStringList& arguments);
    // The normal end: closes the main window when it is still open (which closes the
    // document), then writes the settings. Returns the exit code.
    int ExitInstance();
    // Start-up, the message loop (until the main window closes, or SIGTERM or SIGINT comes,
    // whatever dialog is open then) and the end; returns the exit code.
    int Run(const QStringList& arguments);
    int exitCode() const { return m_exitCode; }

    // The status box, from any thread: the calls are carried out on the UI thread one at a
    // time in call order, and the caller does not wait. No effect before the main window exists.
    void ShowStatus(const QString& text, bool scroll) override;
    void ShowStatusId(int id) override;
    // Kind 1: the default sound; kind 0: the question sound; any other (16-bit) kind: none.
    void PlayCue(int kind) override;

    // The command table; the parts of the program register their commands here.
    CommandTable& Commands() { return m_commands; }
    // The main window: none until the frame is built and the document is set up.
    CMainFrame* mainWindow() const { return m_pMainWnd; }
    CTidewinderDoc* document() const { return m_document.get(); }

    Settings settings;

    QByteArray LocalHostName;
    QByteArray LocalAddressText; // dotted, e.g. 10.0.0.5; empty when the name does not resolve
    QByteArray PortAddressText;  // comma form, e.g. 10,0,0,5; empty likewise
    QString AppFolder;

    QFont StatusFont;
    QFont TreePaneFont;
    QFont LogPaneFont;

private:
    bool OpenDevice(const QString& commandLineFolder);
    bool ClaimDevice();
    void BringWindowForward();
    void FindLocalAddress();
    void CreateFonts();
    bool CreateDocumentFrameView();
    DocumentDialogs ClientDialogs();
    void CloseDocumentFrameView();
    void RegisterCommands();

    void OnAppAbout();
    void OnAppExit();
    void OnFileNew();
    void OnTerminationRequested();

    CommandTable m_commands;
    std::vector<CommandTable::Registration> m_registrations;
    UiSeams m_uiSeams;
    // Held from start-up to the end of the run: no second client works on the same device.
    std::optional<platform::DeviceClaim> m_deviceClaim;
    std::unique_ptr<CTidewinderDoc> m_document;
    std::unique_ptr<DocumentCommands> m_documentCommands;
    std::unique_ptr<CMainFrame> m_frame;
    CMainFrame* m_pMainWnd = nullptr;
    int m_exitCode = 0;
    bool m_terminating = false;
};

// The one application object, or none.
CTidewinderApp* theApp();
