#pragma once

#include <stdexcept>
#include <string>

// Raised while a tile cache file is loaded; MapDiskCache::Open catches it, keeps
// its text for GetOpenError and reports the failure as false.
class MapDiskCacheException : public std::runtime_error
{
public:
    explicit MapDiskCacheException(const std::string& text) : std::runtime_error(text) {}
};

// The file ended early, or its sizes do not fit the file, or memory ran out.
class MapDiskCacheException_ReadError : public MapDiskCacheException
{
public:
    using MapDiskCacheException::MapDiskCacheException;
};

// The bytes are there but are not a tile cache this reader understands.
class MapDiskCacheException_BadFormat : public MapDiskCacheException
{
public:
    using MapDiskCacheException::MapDiskCacheException;
};
