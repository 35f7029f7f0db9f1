// The full possible-move search of the cell table on a 12 × 12 board of grid
// items with no move at all (colours (col + 2 × row) mod 3, match length 3): the
// worst case, every item tries every neighbour. The reference is the same search
// on a plain byte array. Also counts the heap allocations of the search.

#include "BenchTools.h"

#include "Game/Board/Items/cBasicItem.h"
#include "Game/Board/cCellTable.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so the count is valid even for allocations made by static constructors
// before main.
std::atomic<long> allocations{0};

constexpr int kSize = 12;
constexpr int kSearches = 1000;

using Board = unsigned char[kSize][kSize];

// Counts the cell itself once and walks outwards both ways on each axis until the colour changes
// or the board ends. Two equal cells to the left and none to the right give across = 3, a match.
bool runAt(const Board& _b, int _c, int _r)
{
    const unsigned char colour = _b[_c][_r];
    int across = 1, down = 1;
    for (int c = _c - 1; c >= 0 && _b[c][_r] == colour; --c)
        ++across;
    for (int c = _c + 1; c < kSize && _b[c][_r] == colour; ++c)
        ++across;
    for (int r = _r - 1; r >= 0 && _b[_c][r] == colour; --r)
        ++down;
    for (int r = _r + 1; r < kSize && _b[_c][r] == colour; ++r)
        ++down;
    return across >= 3 || down >= 3;
}

// Column-major, directions down, left, up, right, as the table asks its items.
bool arraySearch(Board& _b)
{
    // Each pair of neighbours is tried from both sides, as the items do: 528 swaps on a full 12 ×
    // 12 pass.
    static const int dc[4] = {0, -1, 0, 1};
    static const int dr[4] = {1, 0, -1, 0};
    for (int c = 0; c < kSize; ++c)
        for (int r = 0; r < kSize; ++r)
            for (int d = 0; d < 4; ++d) {
                const int nc = c + dc[d], nr = r + dr[d];
                if (nc < 0 || nr < 0 || nc >= kSize || nr >= kSize)
                    continue;
                std::swap(_b[c][r], _b[nc][nr]);
                // The swap moves two colours, so a run may form at either end.
                const bool found = runAt(_b, c, r) || runAt(_b, nc, nr);
                // Undone before the result is acted on, so the board leaves every search unchanged
                // and can be searched again.
                std::swap(_b[c][r], _b[nc][nr]);
                if (found)
                    return true;
            }
    return false;
}

} // namespace

// Replaces the global operator, so allocations inside the table's code are counted too. A size of
// 0 asks for one byte, because malloc(0) may return null, which would be taken for a failure here.
void* operator new(std::size_t _size)
{
    ++allocations;
    if (void* p = std::malloc(_size ? _size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* _p) noexcept { std::free(_p); }
void operator delete(void* _p, std::size_t) noexcept { std::free(_p); }

int main()
{
    cCellTable table;
    table.generateTable(kSize, kSize);
    Board bytes;
    for (int c = 0; c < kSize; ++c)
        for (int r = 0; r < kSize; ++r) {
            // Equal colours lie only on diagonals, so a swap joins at most two. Swapping (0,0)
            // with (1,0) puts colour 0 above (1,1), also 0, but (1,2) is 2 and the run stops.
            const auto colour = cBasicItem::eItemColor((c + 2 * r) % 3);
            bytes[c][r] = static_cast<unsigned char>(colour);
            cBasicItem* item = new cBasicItem(colour, cBasicItem::LEVEL_0, cBasicItem::PRIZE_NONE,
                                              cBasicItem::BLOCK_FREE);
            cBasicCell* cell = table.getCell(c, r);
            item->setCell(cell);
            cell->setItem(item);
        }

    bool found = false;
    // Taken after the board is built, so only the search counts. The first search is measured
    // alone, since a buffer allocated once and kept would not show in later ones.
    const long before = allocations.load();
    cBasicItem::sPossibleMove move;
    found = table.findPossibleMove(move, false);
    const long during = allocations.load() - before;
    // Checked before any timing: a move would end the searches early and the times would not be
    // those of the worst case.
    if (found || arraySearch(bytes)) {
        std::printf("possible-move bench: the board must have no move\n");
        return 1;
    }

    const int rounds = Bench::roundsFromEnvironment(9);
    long timedAllocations = 0;
    const Bench::sComparison c = Bench::compare(
        rounds,
        [&] {
            const long start = allocations.load();
            for (int i = 0; i < kSearches; ++i) {
                cBasicItem::sPossibleMove each;
                // Unlike ||, |= runs the search every time, and using the result keeps the work
                // from being optimised away.
                found |= table.findPossibleMove(each, false);
            }
            timedAllocations += allocations.load() - start;
        },
        [&] {
            for (int i = 0; i < kSearches; ++i)
                found |= arraySearch(bytes);
        });
    Bench::report("possible-move search, 12 x 12 board without a move (1000 searches)", "byte array", c);
    // Times are seconds per round of 1000 searches, so a median of 0.005 s prints as 5 us per
    // search.
    std::printf("  per search: %.2f us (min %.2f), byte array %.2f us (min %.2f); heap allocations in the search: %ld "
                "(first search), %ld (all timed searches)%s\n",
                c.project.median * 1e6 / kSearches, c.project.minimum * 1e6 / kSearches,
                c.reference.median * 1e6 / kSearches, c.reference.minimum * 1e6 / kSearches, during, timedAllocations,
                found ? " -- a move was found" : "");
    // Success depends on no allocation and no move found; the speed does not affect the exit code.
    return during == 0 && timedAllocations == 0 && !found ? 0 : 1;
}
