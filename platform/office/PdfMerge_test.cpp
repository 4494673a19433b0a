/*
 * Tests MergePdfFiles against small PDFs drawn with QPdfWriter, each page labelled with its file
 * prefix and page number so the merged text shows the page order. The first test checks the page
 * count, the order and that no ".part" file is left behind. The second test checks that a missing
 * input, a non-PDF input and an empty input list each throw, and that no output file appears.
 */
#include "platform/office/PdfMerge.h"

#include "platform/office/OfficeTestSupport.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

void WritePages(const QString& file, const QString& prefix, int pages) {
    QPdfWriter w(file);
    w.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&w);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    for (int i = 1; i <= pages; ++i) {
        // QPdfWriter starts with one page already open, so only the pages after the first need
        // newPage; for pages=2 it is called once.
        if (i > 1) w.newPage();
        p.drawText(QPointF(200, 400), QStringLiteral("%1-page%2").arg(prefix).arg(i));
    }
}

TEST(PdfMerge, PagesOfBothFilesInOrder) {
    printtest::EnsureGuiApp();
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf"), out = dir.filePath("out.pdf");
    WritePages(a, "alpha", 2);
    WritePages(b, "beta", 3);
    MergePdfFiles({a, b}, out);
    EXPECT_EQ(printtest::PdfPageCount(out), 5);
    // The extracted text separates pages with form feeds, and there may be a trailing piece, hence
    // at least five rather than exactly five.
    const QStringList pages = printtest::PdfText(out, false).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 5);
    const char* expected[] = {"alpha-page1", "alpha-page2", "beta-page1", "beta-page2", "beta-page3"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pages[i].trimmed(), expected[i]);
    EXPECT_FALSE(QFileInfo::exists(out + ".part"));
}

TEST(PdfMerge, BadInputsGiveAClearErrorAndNoOutput) {
    printtest::EnsureGuiApp();
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), out = dir.filePath("out.pdf");
    WritePages(a, "alpha", 1);
    const QString missing = dir.filePath("missing.pdf");
    try {
        MergePdfFiles({a, missing}, out);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message must name both the cause and the path of the missing input.
        EXPECT_TRUE(e.Message().contains("não encontrado")) << e.what();
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(out));

    const QString notPdf = dir.filePath("text.pdf");
    QFile f(notPdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a pdf at all");
    f.close();
    EXPECT_THROW(MergePdfFiles({a, notPdf}, out), Exception);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + ".part"));
    // An empty input list is an error in itself.
    EXPECT_THROW(MergePdfFiles({}, out), Exception);
}

}  // namespace
