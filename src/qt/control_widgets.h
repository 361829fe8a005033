#pragma once
// Widgets for the control kinds Qt has no exact match for.
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

namespace qtui {

// A label that reports clicks, as the system's labels do. One whose control has a click
// event is pressable: assistive tools see a push button that answers the press action.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    bool pressable() const { return pressable_; }
    // A pressable label takes the focus (Tab reaches it) and Enter or Space press it.
    void setPressable(bool b);
    // What a click does, for the press action.
    void press() { emit clicked(); }
signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pressable_ = false;
};

// A picture drawn from its image key (see pictures.h); reports clicks. Pressable as a
// label is: a launcher picture is a push button to assistive tools.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const std::string& key);
    const std::string& image() const { return image_; }
    bool pressable() const { return pressable_; }
    // A pressable picture (a launcher) takes the focus and Enter or Space press it.
    void setPressable(bool b);
    void press() { emit clicked(); }
signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::string image_;
    bool pressable_ = false;
};

// Presses a pressable label or picture as a click would; false for any other widget.
bool pressWidget(QWidget* w);

// Makes assistive tools (through Qt's accessibility) see pressable labels and pictures as
// push buttons with the press action. Safe to call more than once.
void installAccessibleWidgets();

// A status bar: panels that share its width so their texts show whole where they can (a
// text cut short ends in "..." and shows whole as the panel's tooltip), or one simple text.
class StatusBarWidget : public QFrame {
    Q_OBJECT
public:
    explicit StatusBarWidget(QWidget* parent);
    // Each panel's text and the width the form gave it.
    void setPanels(const std::vector<std::pair<QString, int>>& panels);
    void setSimpleText(const QString& text);
    // The texts shown, for tests: the simple text alone, or one per panel, each whole.
    QStringList texts() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void arrange();
    std::vector<QLabel*> labels_;
    std::vector<QString> texts_;
    std::vector<int> widths_;
    std::vector<unsigned> changed_; // per panel: when its text last changed
    unsigned changes_ = 0;
    QLabel* simple_;
    QString simpleText_;
};

} // namespace qtui
