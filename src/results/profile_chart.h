#pragma once
// The chart of the results sheet: two background pictures with the T axis (two pixels per T point), three
// legend pictures, the key of the marker pictures and the 18 markers whose height shows a T-score. All are
// children of the sheet, placed in its client coordinates; every picture is drawn here, none is read, and
// drawn as lines and texts whenever it is painted, so that a printer gets it at its own resolution.

#include <QAbstractButton>
#include <array>

#include "results/results_sheet.h"

namespace fkt {

class ProfileChart {
public:
    // Builds the chart on the sheet, the markers at T = 0 until they are first placed.
    explicit ProfileChart(QWidget* sheet);

    // In the order of kChartMarkers, named as they are: 12 pictures and the 6 totals as small buttons.
    const std::array<QAbstractButton*, kChartMarkers.size()>& markers() const { return markers_; }

    // Moves each marker to its top; one already there is not touched, so an unchanged sheet stays idle.
    void placeMarkers(const std::array<int, kChartMarkers.size()>& tops);

    QWidget *Image6, *Image4, *Image2, *Image3, *Image5;

private:
    std::array<QAbstractButton*, kChartMarkers.size()> markers_{};
};

}  // namespace fkt
