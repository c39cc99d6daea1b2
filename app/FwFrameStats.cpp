/*
 * Measures the process's memory and writes one CSV row per frame. Open writes the header, Write
 * turns running GPU totals into per-frame counts by subtracting those of the row before, and Close
 * adds a last line with the peak memory.
 */
#include "app/FwFrameStats.h"

#include <sys/resource.h>
#include <unistd.h>

namespace fw {

namespace {
const FwFrameStats::Clock::time_point g_processStart = FwFrameStats::Clock::now();
}

FwFrameStats::Clock::time_point FwProcessStart() { return g_processStart; }

long FwResidentKb()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    // An unreadable file counts as 0 instead of stopping the statistics.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    // The kernel counts in pages: with 4096-byte pages, 2500 of them are 10000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long FwPeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux already gives this in KiB.
    return usage.ru_maxrss;
}

bool FwFrameStats::Open(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) return false;
    // The column order has to match the format in Write.
    std::fputs(
        "frame,update_ms,draw_ms,present_ms,frame_ms,since_start_ms,draws,state_changes,"
        "buffer_writes,rss_kb,drawn,scale\n",
        m_file);
    return true;
}

void FwFrameStats::Write(uint64_t frame, const FwFrameCost& cost, const FwGpuStats& totals)
{
    if (!m_file) return;
    std::fprintf(m_file, "%llu,%.4f,%.4f,%.4f,%.4f,%.3f,%llu,%llu,%llu,%ld,%d,%.2f\n",
                 static_cast<unsigned long long>(frame), cost.updateMs, cost.drawMs, cost.presentMs,
                 cost.frameMs, cost.sinceStartMs,
                 static_cast<unsigned long long>(totals.draws - m_last.draws),
                 static_cast<unsigned long long>(totals.stateChanges - m_last.stateChanges),
                 static_cast<unsigned long long>(totals.bufferWrites - m_last.bufferWrites),
                 FwResidentKb(), cost.drawn ? 1 : 0, static_cast<double>(cost.scale));
    m_last = totals;
}

void FwFrameStats::Close()
{
    if (!m_file) return;
    // Not a data row: readers have to skip the leading #.
    std::fprintf(m_file, "# peak_rss_kb=%ld\n", FwPeakResidentKb());
    std::fclose(m_file);
    m_file = nullptr;
}

}  // namespace fw
