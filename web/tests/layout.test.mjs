// The page at 360 (a phone), 800 and 1280 px wide (the viewport set, as a phone's is), after a change of astigmatism and a report:
// no horizontal scroll, and the change diagram and the report's plots not blank.
//   TORIVECT_PAGE_SHOTS  a directory to keep the screenshots in (default: none kept)

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { assertOffline, launchBrowser, openPage, typeInto, waitFor } from './support/browser.mjs';
import { decodePng, inkShare } from './support/png.mjs';

const data = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tests/report/data');
const shots = process.env.TORIVECT_PAGE_SHOTS;

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// A region is drawn when at least 1% of its pixels differ from its most common colour and it
// holds more than two colours (a frame alone, or text alone, is less).
function blankness(png, what) {
  const { share, colours } = inkShare(decodePng(png));
  return share >= 0.01 && colours > 2 ? null : `${what}: ${(share * 100).toFixed(2)}% ink, ${colours} colours`;
}

for (const width of [360, 800, 1280]) {
  test(`${width} px wide: no horizontal scroll; the diagram and the report's plots drawn`, async () => {
    const session = await openPage(browser, { viewport: { width, height: 900 } });
    const { page } = session;
    const problems = [];
    const inner = await page.evaluate(() => document.documentElement.clientWidth);
    assert.equal(inner, width, 'the layout viewport is as wide as asked');

    for (const [id, text] of [['t0-cylinder', '1.5'], ['t0-axis', '10'], ['t1-cylinder', '0.75'], ['t1-axis', '100']]) {
      await typeInto(page, id, text);
    }
    await page.click('#change-run');
    await waitFor(page, 'the change result', () => document.querySelector('#change-result').textContent !== '');
    const input = await page.$('#report-files');
    await input.uploadFile(path.join(data, 'groups-a.txt'), path.join(data, 'groups-b.txt'));
    await typeInto(page, 'report-options', '--group-per-file');
    await page.click('#report-run');
    await waitFor(page, 'the report page', () => (document.querySelector('#report-view')?.srcdoc ?? '') !== '');
    const frameHandle = await page.$('#report-view');
    const frame = await frameHandle.contentFrame();
    await frame.waitForSelector('svg.plot', { timeout: 30_000 });

    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    if (scroll[0] > scroll[1]) problems.push(`the page scrolls sideways: scrollWidth ${scroll[0]} > clientWidth ${scroll[1]}`);
    const inside = await frame.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    if (inside[0] > inside[1]) problems.push(`the report view scrolls sideways: scrollWidth ${inside[0]} > clientWidth ${inside[1]}`);

    const diagram = await page.$('#change-diagram');
    const diagramShot = await diagram.screenshot({ type: 'png' });
    const blankDiagram = blankness(diagramShot, '#change-diagram');
    if (blankDiagram) problems.push(blankDiagram);
    // The plots: the report's double-angle plots (its histograms are charts).
    const plots = await frame.$$('svg.plot');
    const sized = [];
    for (const plot of plots) {
      const box = await plot.boundingBox();
      if (box && box.width >= 100 && box.height >= 100) sized.push({ plot, area: box.width * box.height });
    }
    if (sized.length < 3) problems.push(`${sized.length} plots of at least 100 x 100 px in the report view`);
    for (const [k, { plot }] of sized.slice(0, 3).entries()) {
      const shot = await plot.screenshot({ type: 'png' });
      const blank = blankness(shot, `report plot ${k + 1}`);
      if (blank) problems.push(blank);
    }
    if (shots) {
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, `page-${width}.png`), fullPage: true });
    }
    assertOffline(session);
    await page.close();
    assert.deepStrictEqual(problems, []);
  });
}
