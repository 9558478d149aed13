// The folder-grouped song list of a library of thousands of folders: each
// page hands over only the headers of its own window, and every screen,
// scrolled to the end and back, with a folder collapsed and with folded
// folders closing the list, shows what it shows when every page carries
// every header of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/catalog/page_rows.h"
#include "library_fixture.h"
#include "support/test_dirs.h"
#include "view_support.h"

namespace melvo::catalog {
namespace {

constexpr int kFolders = 4000;
// One folder holds more songs than a page: collapsing it moves every later
// header's visible place by more than a window.
constexpr int kBigFolder = 1700;

std::filesystem::path many_folders() {
  const auto path = test::dirs().work / "library.sqlite3";
  test::LibraryFixture f(path);
  f.exec("BEGIN");
  for (int i = 0; i < kFolders; ++i) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/m/f%05d", i);
    const int songs = i == kBigFolder ? 300 : 1 + i % 3;
    for (int k = 0; k < songs; ++k) {
      const std::string title = std::string(folder + 3) + "-" + std::to_string(k);
      f.add_track({.path = std::string(folder) + "/" + title + ".mp3", .title = title, .duration = 60 + k});
    }
  }
  f.exec("COMMIT");
  return path;
}

// What a page handed over broke: a header of a folder its window does not
// show, or a song of its window whose folder's header it lacks (the group
// toggle by keyboard looks the header up in the page).
struct PageCheck {
  std::mutex mutex;
  std::vector<std::string> faults;
  std::size_t most_headers = 0;

  void inspect(const CatalogPage& page) {
    if (!page.folder_groups) return;
    const auto& layout = *page.folder_groups;
    std::set<std::uint64_t> shown;  // end positions of the groups the window shows
    std::uint64_t start = 0, visible = 0;
    const std::uint64_t window_end = page.offset + static_cast<std::uint64_t>(kPageRows);
    for (std::size_t i = 0; i < layout.ends.size(); ++i) {
      const std::uint64_t count = layout.folded[i] ? 0 : layout.ends[i] - start;
      if (visible <= window_end && (visible >= page.offset || visible + count > page.offset)) {
        shown.insert(layout.ends[i]);
      }
      visible += count;
      start = layout.ends[i];
    }
    std::set<std::string> headed;
    std::size_t headers = 0;
    for (const auto& row : page.rows) {
      const auto* g = std::get_if<FolderGroupRow>(&row);
      if (g == nullptr) continue;
      ++headers;
      headed.insert(g->folder);
      if (!shown.contains(static_cast<std::uint64_t>(g->end_position))) {
        record("header of " + g->folder + " outside the window at " + std::to_string(page.offset));
      }
    }
    for (const auto& row : page.rows) {
      const auto* s = std::get_if<SongRow>(&row);
      if (s != nullptr && !headed.contains(s->folder_key)) record("no header for " + s->title);
    }
    std::lock_guard lock(mutex);
    most_headers = std::max(most_headers, headers);
  }
  void record(std::string fault) {
    std::lock_guard lock(mutex);
    if (faults.size() < 5) faults.push_back(std::move(fault));
  }
};

// The list as the user sees it, through a worker whose pages either come
// as they are or carry every header of the list, as they once did.
struct Watched {
  RecordingHost host;
  CatalogView view;

  Watched(const std::filesystem::path& library, bool every_header, PageCheck* check)
      : view(host, spawn(library, every_header, check)) {
    auto& s = view.state();
    s.current_view = ViewKey::Songs;
    s.list_viewport_height = 10 * 49;
    view.refresh_view(0);
    EXPECT_TRUE(settle());
  }

  static std::unique_ptr<CatalogWorker> spawn(const std::filesystem::path& library, bool every_header,
                                              PageCheck* check) {
    auto worker = CatalogWorker::spawn(
        library, [every_header, check](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
          const std::string search = r.search;
          CatalogPage page = execute_request(db, g, std::move(r), c);
          if (check != nullptr) check->inspect(page);
          if (every_header && page.folder_groups) {
            std::erase_if(page.rows, [](const CatalogRow& row) { return std::holds_alternative<FolderGroupRow>(row); });
            auto every = every_folder_header(db, search, c);
            EXPECT_TRUE(every) << every.message();
            if (every) {
              for (auto& group : *every) page.rows.emplace_back(std::move(group));
            }
          }
          return page;
        });
    EXPECT_TRUE(worker);
    return worker ? std::move(*worker) : nullptr;
  }

  bool settle() {
    return pump_until([&] { return !view.state().catalog_busy; });
  }

  // As the list view scrolls: never past its last screen.
  void scroll_to_row(std::uint64_t row) {
    auto& s = view.state();
    const double h = view.row_height();
    const double rows = view.song_rows() != nullptr ? view.song_rows()->rowCount() : 0;
    s.list_scroll = -std::min(static_cast<double>(row) * h, std::max(rows * h - s.list_viewport_height, 0.0));
    view.request_visible_rows();
    ASSERT_TRUE(settle());
  }

  // The rows on screen as the list draws them, with the list's length and
  // scroll position.
  std::vector<std::string> screen() {
    const auto& s = view.state();
    auto* rows = view.song_rows();
    if (rows == nullptr) return {"no rows"};
    PageRows page;
    page.replace(s.lists, s.hidden_rows, s.collapsed_headers);
    rows->set_page(&page);
    std::vector<std::string> out = {"rows " + std::to_string(rows->rowCount()) + " at " +
                                    std::to_string(s.list_scroll)};
    const auto [first, end] = view.visible_row_range(static_cast<std::uint64_t>(rows->rowCount()));
    for (std::uint64_t r = first; r < end; ++r) {
      const QModelIndex at = rows->index(static_cast<int>(r));
      const auto cell = [&](const char* role) { return rows->data(at, PageRows::role_of(role)).toString(); };
      out.push_back(std::to_string(r) + " " + cell("kind").toStdString() + " " + cell("title").toStdString() +
                    cell("value").toStdString() + " " + cell("subtitle").toStdString() + " " +
                    cell("position").toStdString() + " " + cell("group_end").toStdString() + " " +
                    cell("folded").toStdString());
    }
    rows->set_page(nullptr);
    return out;
  }

  // The key and end of the first header on screen after `skip` of them.
  std::pair<std::string, int> header_on_screen(std::size_t skip = 0) {
    const auto& l = view.state().lists;
    auto* rows = view.song_rows();
    const auto [first, end] = view.visible_row_range(static_cast<std::uint64_t>(rows->rowCount()));
    for (std::uint64_t r = first; r < end; ++r) {
      const auto slot = rows->slot_of_row(r);
      if (!slot || *slot < 0 || l.page_row_kinds[static_cast<std::size_t>(*slot)] != RowKind::FolderGroup) continue;
      if (skip-- > 0) continue;
      return {l.page_group_keys[static_cast<std::size_t>(*slot)],
              l.page_group_numbers[static_cast<std::size_t>(*slot)]};
    }
    return {};
  }
};

// Both lists scrolled alike, screen by screen.
void scroll_alike(Watched& windowed, Watched& full, const std::vector<std::uint64_t>& rows) {
  for (const std::uint64_t row : rows) {
    SCOPED_TRACE("row " + std::to_string(row));
    windowed.scroll_to_row(row);
    full.scroll_to_row(row);
    ASSERT_EQ(windowed.screen(), full.screen());
  }
}

std::vector<std::uint64_t> down_and_up(std::uint64_t rows) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t r = 0; r < rows; r += 211) out.push_back(r);
  out.push_back(rows);
  for (std::uint64_t r = rows; r > 157; r -= 157) out.push_back(r);
  out.push_back(0);
  return out;
}

TEST(FolderGroupedWindow, ScreensMatchTheFullHandOverWhileScrollingAndFolding) {
  const auto library = many_folders();
  PageCheck check;
  Watched windowed(library, false, &check);
  Watched full(library, true, nullptr);
  const auto row_count = [](Watched& w) { return static_cast<std::uint64_t>(w.view.song_rows()->rowCount()); };
  ASSERT_EQ(row_count(windowed), row_count(full));
  ASSERT_GT(row_count(windowed), std::uint64_t{kFolders});
  EXPECT_EQ(windowed.screen(), full.screen()) << "the first screen";

  {
    SCOPED_TRACE("to the end and back");
    scroll_alike(windowed, full, down_and_up(row_count(full)));
  }
  {
    SCOPED_TRACE("the big folder collapsed");
    std::uint64_t big_header = 0;  // the rows of the folders before it
    for (int i = 0; i < kBigFolder; ++i) big_header += 2 + static_cast<std::uint64_t>(i % 3);
    windowed.scroll_to_row(big_header);
    full.scroll_to_row(big_header);
    const auto [key, end] = windowed.header_on_screen();
    ASSERT_EQ(key, "/m/f01700");
    windowed.view.toggle_folder_group(key, end);
    full.view.toggle_folder_group(key, end);
    ASSERT_TRUE(windowed.settle() && full.settle());
    ASSERT_EQ(windowed.screen(), full.screen());
    ASSERT_EQ(row_count(windowed), row_count(full));
    scroll_alike(windowed, full, down_and_up(row_count(full)));
  }
  {
    SCOPED_TRACE("folded folders close the list");
    // The last header on screen that is still open.
    const auto last_open_header = [&] {
      std::pair<std::string, int> open;
      const auto& folded = windowed.view.state().folded_groups;
      for (std::size_t k = 0;; ++k) {
        const auto header = windowed.header_on_screen(k);
        if (header.first.empty()) return open;
        if (std::find(folded.begin(), folded.end(), header.first) == folded.end()) open = header;
      }
    };
    for (int i = 0; i < 15; ++i) {
      std::pair<std::string, int> open;
      for (const std::uint64_t above_end : {0, 20}) {
        windowed.scroll_to_row(row_count(windowed) - above_end);
        full.scroll_to_row(row_count(full) - above_end);
        open = last_open_header();
        if (!open.first.empty()) break;
      }
      ASSERT_FALSE(open.first.empty());
      windowed.view.toggle_folder_group(open.first, open.second);
      full.view.toggle_folder_group(open.first, open.second);
      ASSERT_TRUE(windowed.settle() && full.settle());
    }
    ASSERT_EQ(windowed.view.state().folded_groups.back(), "/m/f03985");
    // From the top straight to the end, where only folded headers show.
    scroll_alike(windowed, full, {0, row_count(full), 0, row_count(full) - 5});
  }
  std::lock_guard lock(check.mutex);
  EXPECT_EQ(check.faults, std::vector<std::string>{});
  EXPECT_LT(check.most_headers, std::size_t{kPageRows} + 20) << "a page carries its window's headers only";
}

}  // namespace
}  // namespace melvo::catalog
