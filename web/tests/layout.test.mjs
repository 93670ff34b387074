// The page at 360 (a phone), 800 and 1280 px wide (the viewport set, as a phone's is), after a change of astigmatism and a report:
// no horizontal scroll, and the change diagram and the report's plots not blank.
//   TORIVECT_PAGE_SHOTS  a directory to keep the screenshots in (default: none kept)

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { offlineProblems, launchBrowser, openPage, runAndWait, typeInto, waitFor } from './support/browser.mjs';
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
function blankness(image, box, what) {
  const { share, colours, pixels } = inkShare(image, box);
  if (pixels < 100 * 100) {
    return `${what}: only ${pixels} pixels of it in the window`;
  }
  return share >= 0.01 && colours > 2 ? null : `${what}: ${(share * 100).toFixed(2)}% ink, ${colours} colours`;
}

// Whether two shots of one region hold the same pixels.
function samePixels(a, b) {
  const cut = (shot) => {
    const { image, box } = shot;
    const rows = [];
    for (let y = Math.round(box.y); y < Math.round(box.y + box.height); ++y) {
      const start = (y * image.width + Math.round(box.x)) * image.channels;
      rows.push(image.pixels.subarray(start, start + Math.round(box.width) * image.channels));
    }
    return Buffer.concat(rows);
  };
  return a.box.width === b.box.width && a.box.height === b.box.height && cut(a).equals(cut(b));
}

// An element's region as the window shows it: scrolled into view (inside the report view
// too), the window's screenshot cut to the element's box, and that box cut to the report
// view's when the element is inside it.
async function regionShot(page, element, frameElement) {
  await element.evaluate((node) => node.scrollIntoView({ block: 'center' }));
  if (frameElement) {
    await frameElement.evaluate((node) => node.scrollIntoView({ block: 'nearest' }));
  }
  let box = await element.boundingBox();
  if (box && frameElement) {
    const outer = await frameElement.boundingBox();
    const x = Math.max(box.x, outer.x);
    const y = Math.max(box.y, outer.y);
    box = {
      x,
      y,
      width: Math.min(box.x + box.width, outer.x + outer.width) - x,
      height: Math.min(box.y + box.height, outer.y + outer.height) - y,
    };
  }
  const png = await page.screenshot({ type: 'png' });
  return { png, image: decodePng(png), box: box ?? { x: 0, y: 0, width: 0, height: 0 } };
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
    await runAndWait(page, '#change-run', '#change-result');
    const diagram = await page.$('#change-diagram');
    const firstDiagram = await regionShot(page, diagram);
    const blankDiagram = blankness(firstDiagram.image, firstDiagram.box, '#change-diagram');
    if (blankDiagram) problems.push(blankDiagram);
    // Other readings draw other vectors.
    await typeInto(page, 't1-axis', '40');
    await runAndWait(page, '#change-run', '#change-result');
    const secondDiagram = await regionShot(page, diagram);
    if (samePixels(firstDiagram, secondDiagram)) problems.push('#change-diagram is the same for t1 at 100 and at 40 deg');

    // The report's double-angle plots (its histograms are charts) in the report view.
    let frame = null;
    try {
      const input = await page.$('#report-files');
      await input.uploadFile(path.join(data, 'groups-a.txt'), path.join(data, 'groups-b.txt'));
      await typeInto(page, 'report-options', '--group-per-file');
      await runAndWait(page, '#report-run', '#report-status');
      await waitFor(page, 'the report page', () => (document.querySelector('#report-view')?.srcdoc ?? '') !== '');
      const frameHandle = await page.$('#report-view');
      frame = await frameHandle.contentFrame();
      await frame.waitForSelector('svg.plot', { timeout: 15_000 });
      const plots = await frame.$$('svg.plot');
      if (plots.length !== 3) problems.push(`${plots.length} plots in the report view, not 3`);
      for (const [k, plot] of plots.entries()) {
        const { png, image, box } = await regionShot(page, plot, frameHandle);
        const blank = blankness(image, box, `report plot ${k + 1}`);
        if (blank) problems.push(blank);
        if (shots) {
          fs.mkdirSync(shots, { recursive: true });
          fs.writeFileSync(path.join(shots, `report-plot-${k + 1}-${width}.png`), png);
        }
      }
    } catch (error) {
      problems.push(`the report: ${error.message}`);
    }

    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    if (scroll[0] > scroll[1]) problems.push(`the page scrolls sideways: scrollWidth ${scroll[0]} > clientWidth ${scroll[1]}`);
    if (frame) {
      const inside = await frame.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      if (inside[0] > inside[1]) problems.push(`the report view scrolls sideways: scrollWidth ${inside[0]} > clientWidth ${inside[1]}`);
    }
    if (shots) {
      fs.mkdirSync(shots, { recursive: true });
      // The whole page (Chromium leaves the report view's part of it blank in a full-page
      // shot; the report-plot shots are of the window as it shows the plots).
      await page.screenshot({ path: path.join(shots, `page-${width}.png`), fullPage: true });
    }
    problems.push(...offlineProblems(session));
    await page.close();
    assert.deepStrictEqual(problems, []);
  });
}
