// The width-dependent layout of the project rows of the project lists (the
// company's projects, the 项目 page's cards). Their forms are drawn for one
// width; narrower (the lists in a 1280 px window) a row closes its gaps,
// gives the free room to the name and leaves the progress bar out, so that a
// short name is never cut and the days text never meets the bar. The days
// text stays. GUI thread only.
#pragma once

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

class ProjectRowWidth
{
public:
    // The gap between the row's parts when narrow.
    static constexpr int kNarrowSpacing = 12;

    struct Parts
    {
        QHBoxLayout *row = nullptr; // the name, manager and time parts
        int spacing = 0; // the row's gap in the form
        QWidget *timePart = nullptr;
        int timeStretch = 0; // its stretch in the form
        QProgressBar *bar = nullptr;
        QLabel *days = nullptr;
        // What else the row changes between narrow (true) and its form.
        std::function<void(bool narrow)> more;
    };

    ProjectRowWidth(int fullWidth, Parts parts);

    // After the row was resized to `width`: lays it out again when the width
    // crossed the form's.
    void resized(int width);
    // The bar and the days show only for a project with an end date.
    void setDated(bool dated);
    bool isNarrow() const { return m_narrow; }

private:
    void apply();

    int m_fullWidth;
    Parts m_parts;
    bool m_narrow = false;
    bool m_dated = false;
};
