// The page's in-memory files grow by doubling: the C library's in-memory file system grows a
// file above 1 MiB by an eighth at a time, copying it each time, so that writing a report's
// CSV of 10^5 rows (15 MB) copied it some forty times over. Doubling copies each byte about
// once more. Runs inside the module's factory, after its file system is defined.
MEMFS.expandFileStorage = function (node, newCapacity) {
  const previous = node.contents ? node.contents.length : 0;
  if (previous >= newCapacity) {
    return;
  }
  const capacity = Math.max(newCapacity, previous * 2, 256);
  const old = node.contents;
  node.contents = new Uint8Array(capacity);
  if (node.usedBytes > 0) {
    node.contents.set(old.subarray(0, node.usedBytes), 0);
  }
};
