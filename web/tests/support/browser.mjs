// Headless Chromium for the page's tests: Debian's browser (or $CHROMIUM), never one that
// puppeteer would download, with a fresh profile and no background networking. Every page is
// opened with request interception: the page's own file:// load is the one request allowed;
// anything after it (another file, any host) is refused and recorded, and the test that opened
// the page fails on it. blob: and data: loads never leave the browser and are not requests of
// the network; they are let through.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const pagePath = requiredFile('TORIVECT_PAGE');
export const pageUrl = pathToFileURL(pagePath).href;

export function requiredFile(variable) {
  const value = process.env[variable];
  if (!value || !fs.existsSync(value)) {
    throw new Error(`${variable} must name an existing file (is "${value ?? ''}")`);
  }
  return path.resolve(value);
}

export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-page-profile-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--allow-file-access-from-files',
    '--hide-scrollbars',
    `--user-data-dir=${profile}`,
  ];
  // The sandbox cannot start as root; everyone else keeps it.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 900 },
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
    if (browser.downloads) {
      fs.rmSync(browser.downloads.directory, { recursive: true, force: true });
    }
  };
  return browser;
}

// Opens the page in a new tab and waits for window.torivectReady. Returns the tab and the list
// of refused requests (URLs), which stays live while the tab is open.
export async function openPage(browser, { url = pageUrl, viewport } = {}) {
  const page = await browser.newPage();
  if (viewport) {
    await page.setViewport(viewport);
  }
  const refused = [];
  const pageErrors = [];
  let loads = 0;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const target = request.url();
    if (target.startsWith('blob:') || target.startsWith('data:')) {
      request.continue();
    } else if (loads === 0 && target === url) {
      loads += 1;
      request.continue();
    } else {
      refused.push(target);
      request.abort('blockedbyclient');
    }
  });
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.torivectReady !== undefined, { timeout: 20_000 });
  await page.evaluate(() => window.torivectReady);
  return { page, refused, pageErrors };
}

// The checks every test makes before it closes its tab: no request after the page's load,
// nothing thrown in the page.
export function offlineProblems(session) {
  return [
    ...session.refused.map((url) => `a request after the page loaded: ${url}`),
    ...session.pageErrors.map((error) => `thrown in the page: ${error}`),
  ];
}

export function assertOffline(session) {
  assert.deepStrictEqual(offlineProblems(session), []);
}

// Replaces a field's text as typing does: the old text selected, then the new one typed key by
// key, or (keys: false, for long sessions) entered at once as the keyboard's text input.
export async function typeInto(page, id, text, { keys = true } = {}) {
  const found = await page.evaluate((fieldId) => {
    const field = document.getElementById(fieldId);
    if (!field) return false;
    field.focus();
    field.select();
    return true;
  }, id);
  if (!found) {
    throw new Error(`no field #${id} on the page`);
  }
  if (text === '') {
    await page.keyboard.press('Delete');
  } else if (keys) {
    await page.keyboard.type(text);
  } else {
    await page.keyboard.sendCharacter(text);
  }
}

// Clicks a download link as a user does and returns the file the browser saves: its bytes and
// the name it offered. (The page's own rules, a Content-Security-Policy without connect-src,
// keep the test from reading a blob: URL itself; the browser's download is the user's path.)
export async function download(page, selector) {
  const browser = page.browser();
  if (!browser.downloads) {
    // One session for the browser's downloads, set up once: they go to a folder of its own
    // under their ids, and every progress event is heard.
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-page-download-'));
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName',
      downloadPath: directory,
      eventsEnabled: true,
    });
    const downloads = { directory, cdp, names: new Map(), waiting: null };
    cdp.on('Browser.downloadWillBegin', (event) => downloads.names.set(event.guid, event.suggestedFilename));
    cdp.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'inProgress') downloads.waiting?.(event);
    });
    browser.downloads = downloads;
  }
  const { directory, names } = browser.downloads;
  let timer;
  const finished = new Promise((resolve, reject) => {
    browser.downloads.waiting = resolve;
    timer = setTimeout(() => reject(new Error(`no download from ${selector} within 30 s`)), 30_000);
  });
  await page.click(selector);
  const event = await finished.finally(() => clearTimeout(timer));
  browser.downloads.waiting = null;
  if (event.state !== 'completed') {
    throw new Error(`the download from ${selector} ended ${event.state}`);
  }
  const file = path.join(directory, event.guid);
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  return { bytes, name: names.get(event.guid) };
}

// The bytes behind a download link, read from its blob: URL in the page (which the page's
// rules allow: connect-src blob:). The browser holds back a tab's downloads after about ten
// in a row, so a page of many downloads is read this way and one of them clicked.
export async function linkBytes(page, selector) {
  const base64 = await page.$eval(selector, async (link) => {
    if (!link.href.startsWith('blob:')) {
      throw new Error(`${link.download}: href is "${link.href}", not a blob: URL`);
    }
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Waits until the page function returns something truthy; the message says what was awaited.
export async function waitFor(page, what, fn, ...args) {
  try {
    return await page.waitForFunction(fn, { timeout: 15_000, polling: 'raf' }, ...args);
  } catch (error) {
    throw new Error(`timed out waiting for ${what}: ${error.message}`);
  }
}

// Presses a run button and waits until the element showing its outcome (a result, a status) is
// written: it holds a mark the page never writes until then.
export async function runAndWait(page, button, outcome) {
  await page.$eval(outcome, (element) => {
    element.textContent = '\u0001';
  });
  await page.click(button);
  await waitFor(page, `${outcome} after ${button}`, (sel) => document.querySelector(sel).textContent !== '\u0001', outcome);
}

// The element's text once it has stayed the same for a while (a status that may pass through
// "working" texts before its last).
export async function settledText(page, selector, quietMs = 500) {
  let last = await page.$eval(selector, (element) => element.textContent);
  let since = Date.now();
  const deadline = since + 30_000;
  while (Date.now() - since < quietMs) {
    if (Date.now() > deadline) {
      throw new Error(`${selector} kept changing for 30 s`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    const now = await page.$eval(selector, (element) => element.textContent);
    if (now !== last) {
      last = now;
      since = Date.now();
    }
  }
  return last;
}
