#pragma once

#include <QWidget>

class CTidewinderDoc;
class StatusSink;

// The client's only view, in the main frame's client area.
class CTidewinderView : public QWidget {
    Q_OBJECT
public:
    CTidewinderView(CTidewinderDoc& document, StatusSink& status, QWidget* parent);

    CTidewinderDoc& GetDocument() const { return m_document; }

    // Runs once, when the frame has become the main window.
    void OnInitialUpdate();

private:
    CTidewinderDoc& m_document;
    StatusSink& m_status;
};
