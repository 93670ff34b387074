// The time of a report in the page against the native torivect-report, for the performance
// notes (docs/performance.md); not a test. A batch file of ROWS rows is chosen in the page's
// report section and the report is made RUNS times, each from the click to the status that it
// ran and its download links, timed in the page (a fresh instance, the file into the
// in-memory file system, the run, the downloads and the view's document; not the browser's
// drawing of that document); the native tool writes the same outputs (CSV, SVGs, HTML) from
// the same file, RUNS times. Prints both medians and their ratio.
//   TORIVECT_PAGE=build/web/torivect.html node web/tests/page_report_time.mjs \
//     NATIVE_REPORT ROWS_FILE [RUNS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, openPage } from './support/browser.mjs';

const [nativeArgument, rowsFile, runsText = '7'] = process.argv.slice(2);
const nativeReport = path.resolve(nativeArgument);
const runs = Number(runsText);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
const { page } = await openPage(browser);
// As a user would: the page has had a moment after it was ready before the first report.
await new Promise((resolve) => setTimeout(resolve, 2000));
await (await page.$('#report-files')).uploadFile(path.resolve(rowsFile));
const pageTimes = [];
for (let i = 0; i < runs; ++i) {
  await page.evaluate(() => {
    window.reportClicked = performance.now();
    document.querySelector('#report-run').click();
  });
  // Read in the page as the status changes (a mutation observer runs before the browser draws
  // the report's view, which a report of its own would not include either).
  const elapsed = await page.waitForFunction(
    () => document.querySelector('#report-status').textContent.startsWith('Report of') &&
      document.querySelectorAll('a.report-download').length > 0 &&
      performance.now() - window.reportClicked,
    { timeout: 120_000, polling: 'mutation' });
  pageTimes.push((await elapsed.jsonValue()) / 1000);
  await page.evaluate(() => { document.querySelector('#report-status').textContent = ''; });
}
await browser.close();

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-page-time-'));
const nativeTimes = [];
for (let i = 0; i < runs; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(nativeReport, [path.resolve(rowsFile), '--csv', 'report.csv', '--svg', 'report',
    '--html', 'report.html'], { cwd: scratch, stdio: 'ignore' });
  nativeTimes.push(Number(process.hrtime.bigint() - start) / 1e9);
}
fs.rmSync(scratch, { recursive: true, force: true });

const p = median(pageTimes);
const n = median(nativeTimes);
console.log(`page:   ${pageTimes.map((t) => t.toFixed(3)).join(' ')} s (first ${pageTimes[0].toFixed(3)} s)`);
console.log(`native: ${nativeTimes.map((t) => t.toFixed(3)).join(' ')} s`);
console.log(`median page ${p.toFixed(3)} s, native ${n.toFixed(3)} s, ratio ${(p / n).toFixed(2)} (first run ${(pageTimes[0] / n).toFixed(2)})`);
