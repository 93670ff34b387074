// The report through the page: for tables and batch files, with groups and a target, every
// download (the CSV, each SVG, the HTML page) is byte for byte what torivect-report writes
// for the same files and options.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { offlineProblems, download, linkBytes, launchBrowser, openPage, runAndWait, settledText, typeInto, waitFor } from './support/browser.mjs';
import { runReport, tempDirectory } from './support/native.mjs';

const data = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tests/report/data');

// Each case: the files (under tests/report/data), in the order chosen, and the options typed.
const cases = [
  {
    name: 'a table and a batch file, grouped by the table\'s eye column',
    files: ['tables/whole-sheet.csv', 'groups-a.txt'],
    options: '--group eye --id patient --t0 pre_cyl,pre_axis --t1 post_cyl,post_axis',
  },
  {
    name: 'a table with a target',
    files: ['target/target-example.csv'],
    options: '--id eye_id --target target_cyl,target_axis --names pre,post,SIA',
  },
  {
    name: 'two batch files, a group each, a zero target, each plot its own scale',
    files: ['groups-a.txt', 'groups-b.txt'],
    options: '--group-per-file --group-name A --group-name B --target-zero --scale each',
  },
];

let browser;
let work;
before(async () => {
  browser = await launchBrowser();
  work = tempDirectory('report');
});
after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// torivect-report's outputs for the case, run where the files are, by their names alone (as
// the page knows them): name -> bytes.
function nativeOutputs(directory, item) {
  const names = item.files.map((file) => path.basename(file));
  runReport(
    [...item.options.split(/\s+/), '--csv', 'report.csv', '--svg', 'report', '--html', 'report.html', ...names],
    directory,
  );
  const outputs = fs.readdirSync(directory).filter((name) => !names.includes(name)).sort();
  return new Map(outputs.map((name) => [name, fs.readFileSync(path.join(directory, name))]));
}

for (const [index, item] of cases.entries()) {
  test(`report: ${item.name}`, async () => {
    const directory = path.join(work, `case-${index}`);
    fs.mkdirSync(directory);
    const inputs = item.files.map((file) => {
      const target = path.join(directory, path.basename(file));
      fs.copyFileSync(path.join(data, file), target);
      return target;
    });
    const expected = nativeOutputs(directory, item);

    const session = await openPage(browser);
    const { page } = session;
    const input = await page.$('#report-files');
    await input.uploadFile(...inputs);
    await typeInto(page, 'report-options', item.options);
    await runAndWait(page, '#report-run', '#report-status');
    await waitFor(page, 'the report downloads', () => {
      const links = [...document.querySelectorAll('a.report-download')];
      return links.length > 0 && links.every((link) => link.href.startsWith('blob:'));
    });
    const status = await page.$eval('#report-status', (element) => element.textContent);
    const names = await page.$$eval('a.report-download', (links) => links.map((link) => link.getAttribute('download')));
    const problems = [];
    const got = [...names].sort();
    const want = [...expected.keys()];
    if (got.join(' ') !== want.join(' ')) {
      problems.push(`downloads [${got.join(' ')}], torivect-report wrote [${want.join(' ')}]`);
    }
    for (const name of names) {
      if (!expected.has(name)) {
        continue;
      }
      // The HTML page as the browser saves it from a click, the others read from their links.
      const link = `a.report-download[download="${name}"]`;
      let bytes;
      if (name === 'report.html') {
        const saved = await download(page, link);
        if (saved.name !== name) {
          problems.push(`the link ${name} saves its file as ${saved.name}`);
        }
        bytes = saved.bytes;
      } else {
        bytes = await linkBytes(page, link);
      }
      const native = expected.get(name);
      if (!bytes.equals(native)) {
        const at = [...bytes].findIndex((byte, i) => byte !== native[i]);
        const from = Math.max(0, at - 40);
        problems.push(
          `${name}: ${bytes.length} bytes, torivect-report's ${native.length}; first difference at byte ${at}: ` +
            `page ${JSON.stringify(bytes.subarray(from, at + 40).toString('utf8'))}, ` +
            `native ${JSON.stringify(native.subarray(from, at + 40).toString('utf8'))}`,
        );
      }
    }
    // The page shows the report's own HTML page.
    const shown = await page.$eval('#report-view', (frame) => frame.srcdoc);
    if (expected.has('report.html') && shown !== expected.get('report.html').toString('utf8')) {
      problems.push('#report-view\'s srcdoc is not torivect-report\'s HTML page');
    }
    problems.push(...offlineProblems(session));
    await page.close();
    assert.deepStrictEqual(problems, [], `status: ${status}`);
  });
}

// The options the page sets itself, and those it has no output for, are refused with the
// reason, and nothing is offered.
const refusedOptions = [
  { options: '--csv mine.csv', reason: '--csv: the page names its outputs itself' },
  { options: '--svg plots', reason: '--svg: the page names its outputs itself' },
  { options: '--png plots', reason: '--png: PDF and PNG are not available in the page' },
];

test('report: output options refused with the reason, nothing to download', async () => {
  const session = await openPage(browser);
  const { page } = session;
  const input = await page.$('#report-files');
  await input.uploadFile(path.join(data, 'groups-a.txt'));
  const failures = [];
  for (const row of refusedOptions) {
    await typeInto(page, 'report-options', row.options);
    await runAndWait(page, '#report-run', '#report-status');
    const status = (await settledText(page, '#report-status')).trim();
    const links = await page.$$eval('a.report-download', (all) => all.length);
    if (status !== row.reason || links !== 0) {
      failures.push(`${row.options}: status ${JSON.stringify(status)}, ${links} downloads`);
    }
  }
  failures.push(...offlineProblems(session));
  await page.close();
  assert.deepStrictEqual(failures, []);
});
