// The printers, papers, margins and bins that the private server's queues offer, and what a
// machine with no print server gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/print/PaperCodes.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintServer.h"
#include "platform/print/tests/CupsTesting.h"

namespace orv {
namespace {

using testing::UseNoServer;
using testing::UseTestServerNow;

const TPrinterPaper* FindPaper(const TPrinterCapabilities& caps, int code) {
  for (const TPrinterPaper& p : caps.Papers)
    if (p.Code == code) return &p;
  return nullptr;
}

const TPrinterBin* FindBin(const TPrinterCapabilities& caps, const String& source) {
  for (const TPrinterBin& b : caps.Bins)
    if (b.Source == source) return &b;
  return nullptr;
}

TEST(PrinterList, ServerQueuesWithTheDefault) {
  UseTestServerNow();
  TPrinterList list = ListPrinters();
  EXPECT_TRUE(list.ServerReachable) << list.Error;
  EXPECT_NE(std::find(list.Names.begin(), list.Names.end(), "PdfQ"), list.Names.end());
  EXPECT_NE(std::find(list.Names.begin(), list.Names.end(), "RawQ"), list.Names.end());
  EXPECT_EQ(list.Default, "PdfQ");
  // Where each queue prints to: its device.
  ASSERT_EQ(list.Locations.size(), list.Names.size());
  for (size_t i = 0; i < list.Names.size(); ++i)
    EXPECT_EQ(list.Locations[i], list.Names[i] == "PdfQ" ? "capture:/pdf" : "capture:/raw");
  // A password in a device URI is not shown.
  EXPECT_EQ(DeviceLocation("ipp://office:secret@192.168.1.20:631/ipp/print"), "ipp://192.168.1.20:631/ipp/print");
  EXPECT_EQ(DeviceLocation("smb://WORKGROUP/parish:pw@server/laser"), "smb://server/laser");
  EXPECT_EQ(DeviceLocation("usb://Brother/HL-L2350DW?serial=E78"), "usb://Brother/HL-L2350DW?serial=E78");
  EXPECT_EQ(DeviceLocation("socket://10.0.0.5"), "socket://10.0.0.5");
}

TEST(PrinterList, PapersWithTheMarginsOfTheirImageableArea) {
  UseTestServerNow();
  TPrinterCapabilities caps;
  String error;
  ASSERT_TRUE(QueryCapabilities("PdfQ", caps, error)) << error;
  // The description's seven papers under their Windows codes; sizes in mm, margins from
  // ImageableArea (18 pt = 6.35 mm, 36 pt = 12.7 mm).
  struct Expected {
    int code;
    double w, h, left, top, right, bottom;
  } expected[] = {
      {9, 210, 297, 6.35, 6.35, 6.35, 12.7},      {1, 215.9, 279.4, 6.35, 6.35, 6.35, 6.35},
      {5, 215.9, 355.6, 6.35, 6.35, 6.35, 6.35},  {8, 297, 420, 6.35, 6.35, 6.35, 6.35},
      {11, 148, 210, 12.7, 6.35, 6.35, 6.35},     {20, 104.78, 241.3, 6.35, 6.35, 6.35, 6.35},
      {27, 110, 220, 6.35, 6.35, 6.35, 6.35},
  };
  for (const Expected& e : expected) {
    const TPrinterPaper* p = FindPaper(caps, e.code);
    ASSERT_NE(p, nullptr) << "paper code " << e.code;
    EXPECT_NEAR(p->Width, e.w, 0.3) << e.code;
    EXPECT_NEAR(p->Height, e.h, 0.3) << e.code;
    EXPECT_NEAR(p->LeftMargin, e.left, 0.05) << e.code;
    EXPECT_NEAR(p->TopMargin, e.top, 0.05) << e.code;
    EXPECT_NEAR(p->RightMargin, e.right, 0.05) << e.code;
    EXPECT_NEAR(p->BottomMargin, e.bottom, 0.05) << e.code;
    EXPECT_FALSE(p->Name.empty());
  }
  EXPECT_EQ(FindPaper(caps, 9)->Media, "iso_a4_210x297mm");
  EXPECT_EQ(FindPaper(caps, 11)->Name, "A5");
  ASSERT_GE(caps.DefaultPaper, 0);
  EXPECT_EQ(caps.Papers[caps.DefaultPaper].Code, 9);
  EXPECT_FALSE(caps.DefaultLandscape);

  // Bins: the automatic source under Windows' "auto" code, the two trays under codes of this
  // printer's own, manual feed under the Windows code for manual.
  ASSERT_NE(FindBin(caps, "auto"), nullptr);
  EXPECT_EQ(FindBin(caps, "auto")->Code, 7);
  ASSERT_NE(FindBin(caps, "manual"), nullptr);
  EXPECT_EQ(FindBin(caps, "manual")->Code, 4);
  ASSERT_NE(FindBin(caps, "tray-1"), nullptr);
  ASSERT_NE(FindBin(caps, "tray-2"), nullptr);
  EXPECT_EQ(FindBin(caps, "tray-1")->Name, "Tray 1");
  EXPECT_GE(FindBin(caps, "tray-1")->Code, kFirstPrinterBinCode);
  EXPECT_NE(FindBin(caps, "tray-1")->Code, FindBin(caps, "tray-2")->Code);

  EXPECT_TRUE(caps.Duplex);
  EXPECT_EQ(caps.DpiX, 300);
  EXPECT_EQ(caps.DpiY, 300);
}

TEST(PrinterList, RawQueueAndUnknownPrinter) {
  UseTestServerNow();
  TPrinterCapabilities caps;
  String error;
  EXPECT_TRUE(QueryCapabilities("RawQ", caps, error)) << error;
  EXPECT_FALSE(caps.Duplex);
  EXPECT_FALSE(QueryCapabilities("NoSuchQueue", caps, error));
  EXPECT_FALSE(error.empty());
}

// A print server nobody answers at is told with the reason connecting to it gives, not with what
// the library says of the socket it closed after ("Bad file descriptor").
TEST(PrinterList, NoServerIsReportedNotThrown) {
  UseNoServer();
  TPrinterList list = ListPrinters();
  EXPECT_FALSE(list.ServerReachable);
  EXPECT_TRUE(list.Names.empty());
  EXPECT_EQ(list.Error, "Connection refused");
  TPrinterCapabilities caps;
  String error;
  EXPECT_FALSE(QueryCapabilities("PdfQ", caps, error));
  EXPECT_EQ(error, "Connection refused");
  TPrintJob job;
  error.clear();
  EXPECT_FALSE(job.Start("PdfQ", TJobOptions{}, dfRaw, error));
  EXPECT_EQ(error, "Connection refused");
  EXPECT_FALSE(job.Active());
}

TEST(PaperCodes, WindowsCodesAndMediaNames) {
  EXPECT_EQ(PaperCodeSizes().size(), 66u);
  // The first code of a size wins (Letter before Letter Small and Note).
  EXPECT_EQ(PaperCodeForSize(2159, 2794), 1);
  EXPECT_EQ(PaperCodeForSize(2101, 2971), 9);
  EXPECT_EQ(PaperCodeForSize(1000, 1500), kCustomPaperCode);

  EXPECT_EQ(MediaForSize(210, 297), "iso_a4_210x297mm");
  EXPECT_EQ(MediaForSize(215.9, 279.4), "na_letter_8.5x11in");
  EXPECT_EQ(MediaForSize(110, 220), "iso_dl_110x220mm");
  EXPECT_NE(MediaForSize(100, 150).find("100x150mm"), String::npos);

  EXPECT_EQ(MediaSourceForBin(7), "auto");
  EXPECT_EQ(MediaSourceForBin(4), "manual");
  EXPECT_EQ(MediaSourceForBin(300), "");
  EXPECT_EQ(BinForMediaSource("manual"), 4);
  EXPECT_EQ(BinForMediaSource("tray-1"), 0);
}

}  // namespace
}  // namespace orv
