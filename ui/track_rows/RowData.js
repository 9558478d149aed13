.pragma library

// Reads of the content host's per-row lists. A missing host, list or entry
// (a row being torn down, a page not loaded yet, a negative slot) reads as
// the given fallback, so no binding of a row ever throws.
function at(host, name, slot, fallback) {
    if (!host || slot < 0)
        return fallback
    const list = host[name]
    if (!list || slot >= list.length)
        return fallback
    const value = list[slot]
    return value === undefined || value === null ? fallback : value
}

function count(host, name) {
    if (!host)
        return 0
    const list = host[name]
    return list && list.length ? list.length : 0
}

// Horizontal box layout with padding: every item keeps its minimum width;
// room left over goes to the stretching items in proportion to their
// factors. Returns [{x, width}] in item order.
function solve(items, total, padding) {
    let used = padding * 2
    let stretch = 0
    for (const it of items) {
        used += it.width
        stretch += it.stretch
    }
    const extra = Math.max(0, total - used)
    const out = []
    let x = padding
    for (const it of items) {
        const w = it.width + (stretch > 0 ? extra * it.stretch / stretch : 0)
        out.push({ x: x, width: w })
        x += w
    }
    return out
}
